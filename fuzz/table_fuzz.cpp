// Arbitrary bytes as a table, a file or a block pasted into the grid: the
// reader never fails but with a message that names its place, every cell it
// keeps is UTF-8, the proposed roles are columns of the table, the
// observations are the cells' numbers, and the observation file and the
// table written from them read back as the same doubles.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/number_conversion.h"
#include "engine/observation_file.h"
#include "files/table_file.h"
#include "fuzz/checks.h"
#include "messages/message_text.h"

namespace polyfit::fuzz {
namespace {

bool SameBits(double a, double b) { return BitCast<std::uint64_t>(a) == BitCast<std::uint64_t>(b); }

void RequireSame(const ObservationData& a, const ObservationData& b) {
    REQUIRE(a.n == b.n && (a.Iopt == 2) == (b.Iopt == 2) && a.sigmaColumn == b.sigmaColumn);
    const int fields = a.Iopt == 2 ? 3 : 2;
    for (int o = 1; o <= a.n; ++o) {
        for (int f = 1; f <= fields; ++f) REQUIRE(SameBits(a.Table(o, f), b.Table(o, f)));
        if (a.sigmaColumn) REQUIRE(SameBits(a.Sigmas(o), b.Sigmas(o)));
    }
}

// `bytes` in a file of its own for as long as it lives.
class TemporaryFile {
  public:
    explicit TemporaryFile(std::string_view bytes) {
        const int fd = ::mkstemp(name_);
        REQUIRE(fd >= 0);
        std::FILE* out = ::fdopen(fd, "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
    ~TemporaryFile() { std::remove(name_); }
    const char* name() const { return name_; }

  private:
    char name_[40] = "/tmp/polyfit-table-fuzz-XXXXXX";
};

// The observation file's reader on bytes in memory.
bool ReadBack(const std::string& text, ObservationData& data) {
    const TemporaryFile file(text);
    return ReadObservationFile(file.name(), data).ok();
}

// The file read buffer by buffer gives what the whole table gave.
void RequireStreamedAlike(std::string_view bytes, const Diagnosis& whole,
                          const ObservationData& data) {
    const TemporaryFile file(bytes);
    ObservationData streamed;
    AxisNames names;
    Diagnosis d = ReadTableObservations(file.name(), {}, "t", streamed, names);
    d.path.clear();
    REQUIRE(MessageText(d) == MessageText(whole));
    if (d.ok()) RequireSame(streamed, data);
}

void Check(std::string_view bytes) {
    Table table;
    const Diagnosis read = ParseTable(bytes, table);
    if (!read.ok()) {
        REQUIRE(IsUtf8(MessageText(read)));
        REQUIRE(!MessageText(read).empty());
        RequireStreamedAlike(bytes, read, {});
        return;
    }
    REQUIRE(table.RowCount() > 0 && table.ColumnCount() > 0);
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        REQUIRE(table.LineOf(r) >= 1);
        for (std::size_t c = 0; c < table.FieldCount(r); ++c) REQUIRE(IsUtf8(table.Cell(r, c)));
    }
    const TableRoles roles = ProposeRoles(table);
    const int width = static_cast<int>(table.ColumnCount());
    for (int role : {roles.x, roles.y, roles.value, roles.sigma})
        REQUIRE(role >= 0 && role <= width);
    ObservationData data;
    const Diagnosis converted = TableObservations(table, roles, "t", data);
    RequireStreamedAlike(bytes, converted, data);
    if (!converted.ok()) {
        REQUIRE(IsUtf8(MessageText(converted)));
        REQUIRE(converted.column <= width);
        return;
    }
    REQUIRE(static_cast<std::size_t>(data.n) == table.RowCount());
    double value = 0.0;
    REQUIRE(ParseTableNumber(table.Cell(0, static_cast<std::size_t>(roles.x - 1)),
                             table.dialect.decimalSign, value) == Problem::None);
    REQUIRE(SameBits(value, data.Table(1, 1)));

    std::string text;
    if (ObservationFileText(data, text).ok()) {
        ObservationData again;
        REQUIRE(ReadBack(text, again));
        RequireSame(again, data);
    }
    for (char decimal : {'.', ','}) {
        Table written;
        REQUIRE(
            ParseTable(ObservationTableText(data, {"x", "y", "z", "s"}, decimal), written).ok());
        TableRoles plain{1, data.Iopt == 2 ? 2 : 0, data.Iopt == 2 ? 3 : 2, 0};
        if (data.sigmaColumn) plain.sigma = data.Iopt == 2 ? 4 : 3;
        ObservationData back;
        REQUIRE(TableObservations(written, plain, "t", back).ok());
        RequireSame(back, data);
    }
}

}  // namespace
}  // namespace polyfit::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    polyfit::fuzz::Check(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
