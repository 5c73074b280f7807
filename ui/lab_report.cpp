/*
 * Builds an A4 PDF report of a completed fit in memory and keeps the student's name that can go on
 * it. LabReportPdf gets the wording from ComposeLabReport and sends it twice through Compose:
 * first with a Layout that has no painter, to learn the page count, then with one that draws, so
 * that a footer can state the total. Within a Layout, the text, the picture and the table share
 * one vertical position and one page number. The name passes through the user settings:
 * AskForTheStudentOnce stores it and CurrentLabReportFacts reads it, so asking must come first for
 * a new answer to count.
 */
#include "ui/lab_report.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QInputDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSettings>

#include "plot/scene.h"
#include "plot/table_text.h"
#include "ui/common_dialog.h"
#include "ui/qt_text.h"
#include "ui/scene_painter.h"
#include "ui/texts.h"

namespace polyfit::ui {

namespace {

// The page in points: A4, with margins a teacher can write in.
constexpr double kPageWidth = 595.276;
constexpr double kPageHeight = 841.89;
constexpr double kMargin = 56.0;
constexpr double kTextWidth = kPageWidth - 2 * kMargin;
constexpr double kFooterSpace = 28.0;
// Content ends at 841.89 - 56 - 28 = 757.89; the footer line starts at 775.89, so the two cannot
// touch.
constexpr double kBottom = kPageHeight - kMargin - kFooterSpace;
// The picture is laid out for a surface of this many units and drawn at the
// width of the text.
constexpr double kSceneWidth = 760.0;
constexpr double kSceneHeight = 540.0;
// The table: its font at most this size, smaller when its columns need it.
constexpr double kTableFontSize = 8.0;
constexpr double kSmallestTableFont = 5.0;
constexpr double kCellPadding = 6.0;

const QString kStudentKey = QStringLiteral("LabReport/Student");

// Cancel gives nullopt, while OK on an empty field gives an empty string.
std::optional<std::string> AskWithDialog() {
    bool given = false;
    const QString text =
        QInputDialog::getText(QApplication::activeWindow(), ToQString(kStudentQuestionCaption),
                              ToQString(kStudentQuestion), QLineEdit::Normal, QString(), &given);
    if (!given) return std::nullopt;
    return text.trimmed().toStdString();
}

// Returned by reference so that ScopedStudentQuestion can swap the one shared question in place.
StudentQuestion& InstalledStudentQuestion() {
    static StudentQuestion question = AskWithDialog;
    return question;
}

const QColor kInk(30, 30, 30);
const QColor kQuietInk(90, 90, 90);
const QColor kRule(170, 170, 170);

QFont Face(double size, bool bold = false) {
    // A face with Greek in every installation this program supports; the
    // PDF writer embeds the part of it the report uses.
    QFont font(QStringLiteral("DejaVu Sans"));
    // No ligatures: "fi" stays two letters for whoever copies or searches
    // the text, and Greek needs no shaping.
    font.setStyleHint(QFont::SansSerif, QFont::PreferNoShaping);
    font.setPointSizeF(size);
    font.setBold(bold);
    return font;
}

// Lays the report out once to count its pages, then again to paint them:
// every step measures the same way in both passes.
class Layout {
  public:
    // A null painter means measuring only: positions and pages advance, nothing is drawn. The page
    // total is read only when a footer is drawn, so the measuring pass can give 0.
    Layout(QPdfWriter& pdf, QPainter* painter, int pages)
        : pdf_(pdf), painter_(painter), pages_(pages) {}

    int page() const { return page_; }

    // Keeps the wrapped text in one piece: its height is measured first, and the whole block moves
    // to the next page when it does not fit.
    void Text(const std::string& text, double size, bool bold = false, const QColor& color = kInk,
              double after = 4.0) {
        const QFont font = Face(size, bold);
        const QString s = ToQString(text);
        const QRectF bounds =
            QFontMetricsF(font, &pdf_)
                .boundingRect(QRectF(0, 0, kTextWidth, 10000), Qt::TextWordWrap | Qt::AlignLeft, s);
        // Must come before the font and pen are set, because a page break draws the footer, which
        // changes both, and also resets y_.
        Room(bounds.height());
        if (painter_) {
            painter_->setFont(font);
            painter_->setPen(color);
            painter_->drawText(QRectF(kMargin, y_, kTextWidth, bounds.height() + 1),
                               Qt::TextWordWrap | Qt::AlignLeft, s);
        }
        y_ += bounds.height() + after;
    }

    // Never breaks the page itself; a gap that passes the bottom makes the next Room call do so.
    void Gap(double points) { y_ += points; }

    // A page break now unless `height` more points fit on this page.
    void KeepTogether(double height) { Room(height); }

    // Scales the scene to the text width, keeping its proportions: 760 by 540 units become about
    // 483.3 by 343.4 points. The save and restore keep this transform away from whatever is drawn
    // next.
    void Picture(const plot::Scene& scene) {
        const double scale = kTextWidth / scene.width;
        const double height = scene.height * scale;
        Room(height);
        if (painter_) {
            painter_->save();
            painter_->translate(kMargin, y_);
            painter_->scale(scale, scale);
            PaintScene(*painter_, scene);
            painter_->restore();
        }
        y_ += height;
    }

    void Table(const plot::FitSnapshot& fit, char separator, const std::string& heading,
               const std::string& continued, const std::string& cut) {
        const std::vector<std::string> heads = plot::TableHeads(fit);
        const std::size_t rows = std::min(fit.size(), kLabTableRows);
        const std::size_t columns = heads.size();
        // Each column as wide as its widest cell; all of them shrink together
        // when they would not fit the page.
        std::vector<double> widths(columns, 0.0);
        // Columns are measured at the full font size and scaled afterwards, with the heads in bold
        // because they are drawn so.
        const QFontMetricsF measure(Face(kTableFontSize), &pdf_);
        const QFontMetricsF measureHead(Face(kTableFontSize, true), &pdf_);
        for (std::size_t c = 0; c < columns; ++c) {
            widths[c] = measureHead.horizontalAdvance(ToQString(heads[c]));
            for (std::size_t r = 0; r < rows; ++r) {
                widths[c] = std::max(
                    widths[c],
                    measure.horizontalAdvance(ToQString(plot::LabTableCell(fit, r, c, separator))));
            }
        }
        double total = 0.0;
        for (double w : widths) total += w + kCellPadding;
        // A total of 604 gives a factor of about 0.8 and a 6.4 point font. A narrow table stays at
        // 8 points, and past a total of about 773 the floor of 5 holds.
        const double size =
            std::max(kSmallestTableFont, kTableFontSize * std::min(1.0, kTextWidth / total));
        const double shrink = size / kTableFontSize;
        // Only the text width shrinks; the padding is added back in full, so columns stay apart in
        // a small font.
        for (double& w : widths) w = w * shrink + kCellPadding;
        const double rowHeight = QFontMetricsF(Face(size), &pdf_).height() + 2.0;
        const double used = std::accumulate(widths.begin(), widths.end(), 0.0);
        // Centres the table; the max keeps it from starting left of the margin.
        const double left = kMargin + std::max(0.0, (kTextWidth - used) / 2);

        auto row = [&](const std::vector<std::string>& cells, bool head) {
            if (painter_) {
                painter_->setFont(Face(size, head));
                painter_->setPen(kInk);
                double x = left;
                for (std::size_t c = 0; c < columns; ++c) {
                    painter_->drawText(QRectF(x, y_, widths[c] - kCellPadding / 2, rowHeight),
                                       Qt::AlignRight | Qt::AlignVCenter, ToQString(cells[c]));
                    x += widths[c];
                }
                if (head) {
                    painter_->setPen(QPen(kRule, 0.6));
                    painter_->drawLine(QPointF(left, y_ + rowHeight),
                                       QPointF(left + used, y_ + rowHeight));
                }
            }
            y_ += rowHeight;
        };
        auto header = [&](bool again) {
            Text(again ? heading + continued : heading, 12, true, kInk, 6);
            row(heads, true);
        };
        // The heading never stands alone at a page's foot.
        Room(3 * rowHeight + 24);
        header(false);
        std::vector<std::string> cells(columns);
        for (std::size_t r = 0; r < rows; ++r) {
            // Checked here rather than through Room because a new page must also repeat the
            // heading and the column heads before the row.
            if (y_ + rowHeight > kBottom) {
                NewPage();
                header(true);
            }
            for (std::size_t c = 0; c < columns; ++c)
                cells[c] = plot::LabTableCell(fit, r, c, separator);
            row(cells, false);
        }
        if (!cut.empty()) {
            Gap(6);
            Text(cut, 8.5, false, kQuietInk, 4);
        }
    }

    // The last page's footer.
    void Finish() { Footer(); }

    void SetFooterTitle(const std::string& title) { title_ = title; }

  private:
    // The second condition leaves a block taller than a page where it is when the page is still
    // empty; otherwise it would only add a blank page. At y_ = 700 a height of 57 stays, and 60
    // moves on.
    void Room(double height) {
        if (y_ + height > kBottom && y_ > kMargin) NewPage();
    }

    void NewPage() {
        // The footer belongs to the page being left, so it is drawn before the writer and page_
        // move on. page_ advances in both passes, which is what makes the count usable.
        Footer();
        if (painter_) pdf_.newPage();
        ++page_;
        y_ = kMargin;
    }

    void Footer() {
        if (!painter_) return;
        const std::string text = LabPageText(page_, pages_);
        painter_->setFont(Face(8));
        painter_->setPen(kQuietInk);
        const QRectF line(kMargin, kPageHeight - kMargin - 10, kTextWidth, 12);
        painter_->drawText(line, Qt::AlignRight | Qt::AlignVCenter, ToQString(text));
        // The title gets the left 70 percent of the line and is elided there, leaving the right
        // end to the page number.
        painter_->drawText(QRectF(kMargin, line.top(), kTextWidth * 0.7, 12),
                           Qt::AlignLeft | Qt::AlignVCenter,
                           QFontMetricsF(Face(8), &pdf_)
                               .elidedText(ToQString(title_), Qt::ElideRight, kTextWidth * 0.7));
    }

    QPdfWriter& pdf_;
    QPainter* painter_;
    int pages_;
    int page_ = 1;
    double y_ = kMargin;
    std::string title_;
};

// Size, weight, ink and the room above and below each kind of line.
struct LineStyle {
    double size;
    bool bold;
    QColor color;
    double before;
    double after;
};

LineStyle StyleOf(LabLine kind) {
    switch (kind) {
        case LabLine::Heading:
            return {18, true, kInk, 0, 6};
        case LabLine::Title:
            return {14, true, kInk, 0, 10};
        case LabLine::Fact:
            return {10, false, kInk, 0, 4};
        case LabLine::Section:
            return {12, true, kInk, 8, 6};
        case LabLine::Equation:
            return {11, false, kInk, 0, 8};
        case LabLine::Value:
            return {10.5, false, kInk, 0, 2};
        case LabLine::Note:
            return {8.5, false, kQuietInk, 4, 4};
        case LabLine::Meaning:
            return {10, false, kInk, 2, 4};
    }
    // Reached only by a value outside the cases above; it is set like a Fact.
    return {10, false, kInk, 0, 4};
}

// Runs once to count and once to paint, so nothing here may depend on which pass it is; a
// difference would make the page total in the footers wrong.
void Compose(Layout& out, const plot::FitSnapshot& fit, const LabReportContent& content,
             char separator) {
    out.SetFooterTitle(content.footerTitle);
    for (const LabReportLine& line : content.lines) {
        const LineStyle style = StyleOf(line.kind);
        out.Gap(style.before);
        out.Text(line.text, style.size, style.bold, style.color, style.after);
    }
    out.Gap(8);
    const plot::Scene scene = plot::BuildScene(fit, kSceneWidth, kSceneHeight, separator);
    // The heading goes with its picture.
    out.KeepTogether(30 + scene.height * kTextWidth / scene.width);
    out.Text(content.pictureHeading, 12, true, kInk, 6);
    out.Picture(scene);
    out.Gap(16);
    out.Table(fit, separator, content.tableHeading, content.tableContinued, content.tableCut);
}

}  // namespace

std::string LabReportPdf(const plot::FitSnapshot& fit, const LabReportFacts& facts,
                         char separator, const stats::FitStatistics* statistics) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block matters: leaving it destroys the painter and then the writer, which
        // completes the PDF in the buffer before the bytes are copied out.
        const LabReportContent content = ComposeLabReport(fit, facts, separator, statistics);
        QPdfWriter pdf(&buffer);
        // One unit is a point.
        pdf.setResolution(72);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        // Takes the first line as the document title, so the content must hold at least one line.
        pdf.setTitle(ToQString(content.lines.front().text + ": " + content.footerTitle));
        pdf.setCreator(QStringLiteral("polyfit ") + ToQString(facts.version));
        Layout count(pdf, nullptr, 0);
        Compose(count, fit, content, separator);
        QPainter painter(&pdf);
        painter.setRenderHint(QPainter::Antialiasing);
        Layout paint(pdf, &painter, count.page());
        Compose(paint, fit, content, separator);
        paint.Finish();
    }
    return bytes.toStdString();
}

LabReportFacts CurrentLabReportFacts() {
    LabReportFacts facts;
    facts.date = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")).toStdString();
    facts.version = QCoreApplication::applicationVersion().toStdString();
    // A name never stored reads as an empty string.
    facts.student = UserSettings().value(kStudentKey).toString().toStdString();
    return facts;
}

// The presence of the key, not its value, records that the question was put.
void AskForTheStudentOnce() {
    QSettings settings = UserSettings();
    if (settings.contains(kStudentKey)) return;
    const StudentQuestion& question = InstalledStudentQuestion();
    const std::optional<std::string> answer = question ? question() : std::nullopt;
    // A cancelled or absent question is stored as an empty name, so it is not asked again on the
    // next report.
    settings.setValue(kStudentKey, ToQString(answer.value_or(std::string())));
}

// Installs the given question and keeps the earlier one for the destructor to put back; nested
// scopes must therefore end in reverse order.
ScopedStudentQuestion::ScopedStudentQuestion(StudentQuestion question)
    : previous_(std::exchange(InstalledStudentQuestion(), std::move(question))) {}

ScopedStudentQuestion::~ScopedStudentQuestion() {
    InstalledStudentQuestion() = std::move(previous_);
}

}  // namespace polyfit::ui
