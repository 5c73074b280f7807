/*
 * Builds the JSON text of a fit's statistics. StatisticsJson hands a Writer its keys, values and
 * brackets in output order, and the Writer places the commas from two flags; it checks no nesting,
 * so each Open needs its Close. The observations go round this path: one Writer per block fills
 * its own text, possibly on several threads, and the texts are then joined onto the main one.
 */
#include "report/statistics_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "engine/number_conversion.h"
#include "engine/parallel_blocks.h"
#include "engine/processors.h"
#include "engine/terms.h"

namespace polyfit {

namespace {

using stats::Interval;
using stats::Value;

void AppendNumber(std::string& text, double value);

// One flag serves every depth: a container that has just closed is itself an element of its
// parent, so the next sibling there needs a comma. Open, 1, 2, Close gives [1,2].
class Writer {
  public:
    std::string text;

    void Open(char bracket) {
        Separate();
        text += bracket;
        first_ = true;
    }
    void Close(char bracket) {
        text += bracket;
        first_ = false;
    }
    // The name is copied unescaped, so it must hold no quote, backslash or control character. The
    // next call has to write the value.
    void Key(const char* name) {
        Separate();
        text += '"';
        text += name;
        text += "\":";
        afterKey_ = true;
    }
    void Number(double v) {
        Separate();
        AppendNumber(text, v);
    }
    // An empty value becomes null, so the member stays in place; a non-finite one ends as null
    // too, in AppendNumber.
    void Number(const Value& v) {
        if (v) return Number(*v);
        Raw("null");
    }
    void Integer(long long v) {
        Separate();
        // A long long takes at most 20 characters with its sign, so to_chars cannot run out of
        // room here.
        char buffer[24];
        text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
    }
    void Boolean(bool v) { Raw(v ? "true" : "false"); }
    // A member and its value.
    template <typename V>
    void NumberField(const char* name, const V& v) {
        Key(name);
        Number(v);
    }
    void IntegerField(const char* name, long long v) {
        Key(name);
        Integer(v);
    }
    void BooleanField(const char* name, bool v) {
        Key(name);
        Boolean(v);
    }
    void PairField(const char* name, const std::optional<Interval>& i) {
        Key(name);
        Pair(i);
    }
    // Continues an array whose first element another writer wrote.
    void Continue() { first_ = false; }
    void Term(int k) {
        Separate();
        text += '"';
        text += TermCatalogue()(k).name;
        text += '"';
    }
    void Pair(const std::optional<Interval>& i) {
        if (!i) return Raw("null");
        Open('[');
        Number(i->low);
        Number(i->high);
        Close(']');
    }
    void Matrix(const std::vector<std::vector<Value>>& m) {
        Open('[');
        for (const auto& row : m) {
            Open('[');
            for (const Value& v : row) Number(v);
            Close(']');
        }
        Close(']');
    }

  private:
    void Raw(std::string_view s) {
        Separate();
        text += s;
    }
    // A comma before every element but the first of its array or object.
    void Separate() {
        // The key has already written the comma and cleared first_, so its value takes neither
        // step.
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (!first_) text += ',';
        first_ = false;
    }
    bool first_ = true;
    bool afterKey_ = false;
};

void AppendNumber(std::string& text, double value) {
    if (!std::isfinite(value)) {
        text += "null";
        return;
    }
    // The shortest text that reads back, by the engine's conversion: the
    // page's C++ library has no to_chars for doubles.
    char buffer[32];
    text.append(buffer, WriteDouble(buffer, buffer + sizeof buffer, value).ptr);
}

// For one variable y is left out, not null. A member added here also needs room in
// kObservationRoom.
void Observation(Writer& w, const stats::ObservationStatistics& o, bool twoVariables) {
    w.Open('{');
    w.IntegerField("row", o.row);
    w.NumberField("x", o.x);
    if (twoVariables) {
        w.NumberField("y", o.y);
    }
    w.NumberField("observed", o.observed);
    w.NumberField("fitted", o.fitted);
    w.NumberField("residual", o.residual);
    w.NumberField("leverage", o.leverage);
    w.NumberField("standardized", o.standardized);
    w.NumberField("cooks", o.cooks);
    w.BooleanField("marked", o.marked());
    w.Close('}');
}

// The observations' objects, in blocks on several threads, each block's
// text its own, joined in order: the largest file has 32 766 of them.
constexpr int kBlockObservations = 1024;
// The most text an observation's object takes: its names and ten numbers.
constexpr std::size_t kObservationRoom = 320;
constexpr int kMaxThreads = 8;

// Expects the array to be open in w and still empty. It appends to w.text without touching w's
// flags, so the caller must close the array next; an element written in between would lack its
// comma.
void Observations(Writer& w, const stats::FitStatistics& s) {
    const int n = static_cast<int>(s.observations.size());
    // Rounded up: 2500 observations give 3523 / 1024 = 3 blocks, and none give 0.
    const int blocks = (n + kBlockObservations - 1) / kBlockObservations;
    // The blocks' room is taken here, on the calling thread, where memory
    // the run let go of can serve again; a helper thread's own would be new.
    std::vector<Writer> parts(static_cast<std::size_t>(blocks));
    for (int block = 0; block < blocks; ++block) {
        Writer& part = parts[static_cast<std::size_t>(block)];
        // Only block 0 starts without a comma; the others start with one, so the texts join with
        // no separator between them.
        if (block > 0) part.Continue();
        part.text.reserve(static_cast<std::size_t>(kBlockObservations) * kObservationRoom);
    }
    // The calling thread counts as one: 4 processors give 3 helpers, 16 give 7, and a count of 0
    // still gives 0, not -1.
    const int helpers = std::clamp(UsableProcessors(), 1, kMaxThreads) - 1;
    // No lock is needed, as a block writes only its own part and reads s. Joining below relies on
    // all blocks being done when this call returns.
    ForEachBlock(blocks, blocks > 1 ? helpers : 0, [&](int block) {
        Writer& part = parts[static_cast<std::size_t>(block)];
        const int last = std::min(n, (block + 1) * kBlockObservations);
        for (int i = block * kBlockObservations; i < last; ++i)
            Observation(part, s.observations[static_cast<std::size_t>(i)], s.twoVariables);
    });
    std::size_t size = w.text.size();
    for (const Writer& part : parts) size += part.text.size();
    w.text.reserve(size + 4096 + 256 * s.models.size() + 256 * s.predictions.size());
    for (Writer& part : parts) {
        w.text += part.text;
        // The swap frees each block's memory as soon as it is copied; clear would keep the
        // capacity.
        std::string().swap(part.text);
    }
}

}  // namespace

std::string JsonNumber(double value) {
    std::string text;
    AppendNumber(text, value);
    return text;
}

std::string StatisticsJson(const stats::FitStatistics& s) {
    Writer w;
    w.Open('{');
    w.IntegerField("n", s.n);
    w.IntegerField("u", s.u);
    w.IntegerField("dof", s.dof);
    w.NumberField("sigma0", s.sigma0);
    w.NumberField("level", s.level);
    w.BooleanField("weighted", s.weighted);
    w.BooleanField("absolute_sigma", s.sigmaKind == stats::SigmaKind::Absolute);
    w.BooleanField("precise", s.precise);

    w.Key("coefficients");
    w.Open('[');
    for (const stats::CoefficientStatistics& c : s.coefficients) {
        w.Open('{');
        w.Key("term");
        w.Term(c.term);
        w.NumberField("value", c.value);
        w.NumberField("sd", c.sd);
        w.NumberField("t", c.t);
        w.NumberField("p", c.p);
        w.PairField("ci", c.interval);
        w.Close('}');
    }
    w.Close(']');

    w.NumberField("r2", s.r2);
    w.NumberField("r2_adjusted", s.r2Adjusted);
    w.NumberField("f", s.f);
    w.NumberField("f_p", s.fP);
    w.NumberField("log_likelihood", s.logLikelihood);
    w.NumberField("aic", s.aic);
    w.NumberField("bic", s.bic);
    w.Key("covariance");
    w.Matrix(s.covariance);
    w.Key("correlation");
    w.Matrix(s.correlation);

    w.Key("observations");
    w.Open('[');
    Observations(w, s);
    w.Close(']');

    w.Key("predictions");
    w.Open('[');
    for (const stats::Prediction& p : s.predictions) {
        w.Open('{');
        w.NumberField("x", p.x);
        if (s.twoVariables) {
            w.NumberField("y", p.y);
        }
        w.NumberField("value", p.value);
        w.NumberField("sd", p.sd);
        w.PairField("confidence", p.confidence);
        w.PairField("prediction", p.prediction);
        if (s.weighted) {
            w.NumberField("new_sigma", p.newSigma);
        }
        w.Close('}');
    }
    w.Close(']');

    w.Key("models");
    w.Open('[');
    for (const stats::ModelStep& m : s.models) {
        w.Open('{');
        w.Key("terms");
        w.Open('[');
        for (int k : m.terms) w.Term(k);
        w.Close(']');
        w.IntegerField("u", m.u);
        w.NumberField("sigma0", m.sigma0);
        w.NumberField("r2_adjusted", m.r2Adjusted);
        w.NumberField("aic", m.aic);
        w.NumberField("bic", m.bic);
        w.NumberField("f_p", m.fP);
        w.Close('}');
    }
    w.Close(']');
    // keptModel is an index into models, so without models null is written in place of an index.
    if (s.models.empty()) {
        w.Key("kept_model");
        w.Number(stats::Value());
    } else {
        w.IntegerField("kept_model", s.keptModel);
    }

    // These members are left out, not null, when there is no χ²; chi2_p is still null when the
    // degrees are below 1.
    if (s.chiSquare) {
        w.NumberField("chi2", s.chiSquare->chiSquare);
        w.IntegerField("chi2_dof", s.chiSquare->degrees);
        w.NumberField("chi2_p", s.chiSquare->probability);
    }
    w.Close('}');
    w.text += '\n';
    // A member of a local is not moved implicitly; without the move the whole text would be
    // copied.
    return std::move(w.text);
}

}  // namespace polyfit
