// The plot button and window: the message before a fit, the window after
// one, following the next fit and keeping the last after a refusal, its
// table and what it copies, the three picture types, hovering, Escape and
// the size it remembers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QToolTip>
#include <QXmlStreamReader>

#include "messages/message_text.h"
#include "plot/scene.h"
#include "plot/svg_writer.h"
#include "tests/plot/plot_fixture.h"
#include "tests/ui/when_shown.h"
#include "tests/ui/window_fixture.h"
#include "ui/qt_text.h"
#include "ui/scene_painter.h"
#include "ui/texts.h"

namespace polyfit::ui::testing {
namespace {

using PlotButton = WindowTest;

// For tests that start from a finished fit. The helper presses buttons through form, so the main
// window must be open first, and the pointer it returns may be null: callers assert on it before
// use.
class PlotWindowTest : public WindowTest {
  protected:
    // The four points fitted with A1 and A2, then «Γράφημα» pressed.
    PlotWindow* FitFourPointsAndPlot() {
        ComputeFourPoints({1, 2});
        QTest::mouseClick(form->Command10, Qt::LeftButton);
        return form->plotWindow();
    }
};

// A one-variable file for which ticking a Y term is refused.
constexpr const char* kOtherFile = "Άλλο\n1\n0, 5\n1, 6\n2, 8\n3, 9\n4, 12\n999, 0\n";

// The circles of each group of an SVG, read with a real XML parser; the
// reader's error, if any, under "error".
std::map<std::string, int> CirclesByGroup(const QByteArray& svg) {
    // A group gets an entry at its first circle, so groups without circles are absent and a
    // comparison with an expected map also fails on a stray group.
    std::map<std::string, int> circles;
    QXmlStreamReader xml(svg);
    std::string group;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("g")) {
            // Groups are read as flat: the name holds from one start tag until the next closing
            // one. A circle outside a group is counted under the empty name.
            group = xml.attributes().value(QLatin1String("class")).toString().toStdString();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("g")) {
            group.clear();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("circle")) {
            ++circles[group];
        }
    }
    // A parse error also ends the loop above, keeping the counts so far; the extra key then makes
    // a comparison with the expected counts fail.
    if (xml.hasError()) circles["error"] = 1;
    return circles;
}

TEST_F(PlotButton, sits_beside_its_neighbours_and_asks_for_a_fit_first) {
    Form1& f = Open();
    const int dpiX = f.logicalDpiX();
    const int dpiY = f.logicalDpiY();
    // There are 1440 twips to an inch, and adding 720 rounds to the nearest pixel. At 96 dpi the
    // height of 372 twips is 24.8 pixels: (35712 + 720) / 1440 gives 25, where plain division
    // would give 24.
    auto px = [](int twips, int dpi) { return (twips * dpi + 720) / 1440; };
    EXPECT_EQ(f.Command10->text(), QStringLiteral("Γράφημα"));
    EXPECT_EQ(f.Command10->geometry(),
              QRect(px(7320, dpiX), px(3240, dpiY), px(2295, dpiX), px(372, dpiY)));
    EXPECT_EQ(f.Command10->font(), f.Command4->font());

    QTest::mouseClick(f.Command10, Qt::LeftButton);
    // Comparing the whole list also proves that the press gave one message and no more.
    EXPECT_EQ(messages, std::vector<std::string>{MessageText(Diagnosis::Of(Problem::NoFitToPlot))});
    EXPECT_EQ(f.plotWindow(), nullptr);

    // A refused first run is no fit either.
    ChooseInput(WriteFile("other.obs", kOtherFile));
    Tick({1, 3});
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    // Drops what the refused run reported, so that the next check sees the plot button's message
    // alone.
    messages.clear();
    QTest::mouseClick(f.Command10, Qt::LeftButton);
    EXPECT_EQ(messages, std::vector<std::string>{MessageText(Diagnosis::Of(Problem::NoFitToPlot))});
    EXPECT_EQ(f.plotWindow(), nullptr);
}

TEST_F(PlotWindowTest, opens_on_the_fit_and_comes_to_the_front) {
    Form1& f = Open(',');
    PlotWindow* w = FitFourPointsAndPlot();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Γράφημα"));
    EXPECT_FALSE(w->isModal());
    EXPECT_NE(w->minimumSize(), w->maximumSize()) << "the window must resize";
    EXPECT_GE(w->minimumWidth(), 500);
    // The first time it opens within the screen.
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    // A window cannot shrink below its minimum size, so on a screen smaller than that the minimum
    // is the limit instead.
    EXPECT_LE(w->width(), std::max(screen.width(), w->minimumWidth()));
    EXPECT_LE(w->height(), std::max(screen.height(), w->minimumHeight()));
    ASSERT_NE(w->fit(), nullptr);
    EXPECT_EQ(w->fit()->size(), 4u);
    // The window holds a fit of its own; right after the run it must agree with the state the main
    // window filled.
    EXPECT_EQ(w->fit()->coefficients(1), state.Coefficients(1));
    EXPECT_EQ(w->fit()->coefficients(2), state.Coefficients(2));
    EXPECT_FALSE(w->Note->isVisible());

    const plot::Scene& scene = w->View->CurrentScene();
    // The scene is laid out for the view's present width, not for the fixed size of an exported
    // picture.
    EXPECT_EQ(scene.width, w->View->width());
    EXPECT_EQ(scene.markers[0].markers.size(), 4u);
    bool namesFile = false;
    for (const plot::Text& t : scene.texts) {
        // Searched for as a part of each text, since the file name and terms may stand within a
        // longer line.
        namesFile = namesFile || t.text.find("four.obs · όροι A1, A2") != std::string::npos;
    }
    EXPECT_TRUE(namesFile);

    QTest::mouseClick(f.Command10, Qt::LeftButton);
    EXPECT_EQ(f.plotWindow(), w) << "one window, brought to the front";
}

TEST_F(PlotWindowTest, follows_the_next_fit_and_keeps_the_last_after_a_refusal) {
    Form1& f = Open();
    PlotWindow* w = FitFourPointsAndPlot();
    ASSERT_NE(w, nullptr);

    // Adds to the terms already ticked, so the second fit has 1, 2 and 5.
    Tick({5});
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    ASSERT_NE(w->fit(), nullptr);
    EXPECT_EQ(w->fit()->terms, (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(w->Table->model()->rowCount(), 4);

    // Y terms for a one-variable file: refused, and the state now holds the
    // five new observations beside the old results.
    ChooseInput(WriteFile("other.obs", kOtherFile));
    Tick({3});
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    // The checks below depend on this: the state has moved on to five rows, so a window that still
    // shows four cannot be reading its rows from the state.
    ASSERT_EQ(state.ObservationTable.rows(), 5u);
    EXPECT_EQ(w->fit()->terms, (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(w->fit()->size(), 4u);
    EXPECT_EQ(QFileInfo(QString::fromStdString(w->fit()->inputPath)).fileName(),
              QStringLiteral("four.obs"));
    EXPECT_EQ(w->View->CurrentScene().markers[0].markers.size(), 4u);
    EXPECT_EQ(w->Table->model()->rowCount(), 4);
    // isHidden looks at the note's own flag, whereas isVisible would also need the windows around
    // it to be shown.
    EXPECT_FALSE(w->Note->isHidden());
    EXPECT_EQ(w->Note->text(), ToQString(kRefusedRunNote));

    // Closed and opened again, it still says so.
    w->close();
    // Lets the closed window be destroyed before the button is pressed. The old pointer is dead
    // from here on, which is why w is fetched again below.
    SettleClosedWindows();
    QTest::mouseClick(f.Command10, Qt::LeftButton);
    w = f.plotWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->fit()->size(), 4u);
    EXPECT_FALSE(w->Note->isHidden());

    // The next completed fit takes the note away.
    Tick({3});
    // The second tick of term 3 takes it off again. What remains are terms the one-variable file
    // can be fitted with, so this run completes with its five observations.
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    EXPECT_EQ(w->fit()->size(), 5u);
    EXPECT_TRUE(w->Note->isHidden());
}

// The parameter is the decimal separator the main window is opened with; the table and the copied
// text must both use it.
class PlotTable : public PlotWindowTest, public ::testing::WithParamInterface<char> {};

TEST_P(PlotTable, copies_selected_rows_or_all_as_tab_separated_text) {
    const char sep = GetParam();
    const QString c{QChar(QLatin1Char(sep))};
    Open(sep);
    PlotWindow* w = FitFourPointsAndPlot();
    ASSERT_NE(w, nullptr);
    w->Tabs->setCurrentWidget(w->Table);
    EXPECT_EQ(w->Table->model()->rowCount(), 4);
    EXPECT_EQ(w->Table->model()->columnCount(), 5);
    EXPECT_LT(w->Table->columnWidth(0), w->Table->columnWidth(1));
    // Second row, last column: the residual is observed less fitted, 3 - 2.1 = 0.9.
    EXPECT_EQ(w->Table->model()->index(1, 4).data().toString(), QStringLiteral("0") + c + "9");

    // Fields are parted by tabs, so a decimal comma cannot be mistaken for a column break. The
    // rows below have no padding zeros: the first residual, 1 - 1.3, is copied as -0.3.
    const QString head = QStringLiteral("α/α\tX\tdx\tf(X)\tυπόλοιπο\n");
    // A1 = 0.5, A2 = 0.8: the fitted values 1.3, 2.1, 2.9, 3.7.
    const QString rows[] = {
        "1\t1\t1\t1" + c + "3\t-0" + c + "3\n",
        "2\t2\t3\t2" + c + "1\t0" + c + "9\n",
        "3\t3\t2\t2" + c + "9\t-0" + c + "9\n",
        "4\t4\t4\t3" + c + "7\t0" + c + "3\n",
    };
    // Emptied first, so that text left by an earlier copy cannot satisfy the check.
    QApplication::clipboard()->clear();
    w->Table->selectRow(3);
    // Select without Clear adds to the row already chosen, and Rows widens the one cell to its
    // whole row. The fourth row is picked before the second, yet the copy must come out in table
    // order.
    w->Table->selectionModel()->select(w->Table->model()->index(1, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(w->Table, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), head + rows[1] + rows[3]);

    w->Table->clearSelection();
    // With nothing selected the button copies the whole table, under the same heading line.
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), head + rows[0] + rows[1] + rows[2] + rows[3]);
}

// Test names may hold letters and digits but not punctuation, so the two separators are spelled
// out.
INSTANTIATE_TEST_SUITE_P(Separators, PlotTable, ::testing::Values(',', '.'), [](const auto& info) {
    return std::string(info.param == ',' ? "comma" : "point");
});

TEST_F(PlotWindowTest, table_holds_every_row_of_the_largest_file) {
    Form1& f = Open();
    ChooseInput(WriteFile("cubic.obs", polyfit::testing::CubicFile(32766)));
    Tick({1, 2, 5, 7});
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    QTest::mouseClick(f.Command10, Qt::LeftButton);
    PlotWindow* w = f.plotWindow();
    ASSERT_NE(w, nullptr);
    w->Tabs->setCurrentWidget(w->Table);
    EXPECT_EQ(w->Table->model()->rowCount(), 32766);
    w->Table->scrollToBottom();
    // A point three pixels above the bottom edge must fall on the last row once scrolled down.
    // Rows count from 0 and the numbers shown from 1, hence 32765 here and 32766 below.
    const QModelIndex last = w->Table->indexAt(QPoint(5, w->Table->viewport()->height() - 3));
    EXPECT_EQ(last.row(), 32765);
    EXPECT_EQ(last.sibling(last.row(), 0).data().toString(), QStringLiteral("32766"));
}

class PictureExport : public WindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PictureExport, writes_the_chosen_type_through_the_save_dialog) {
    const QString suffix = QLatin1String(GetParam());
    Form1& f = Open();
    ChooseInput(WriteFile("parabola.txt", kFourPoints));
    Tick({1, 2});
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    QTest::mouseClick(f.Command10, Qt::LeftButton);
    PlotWindow* w = f.plotWindow();
    ASSERT_NE(w, nullptr);

    QString suggested;
    QStringList filters;
    const QString target = PathIn(QStringLiteral("figure.") + suffix);
    // Stands in for the dialog: it records what it was offered and answers with the target path.
    // It writes to the locals above by reference, so they must outlive the click.
    w->CommonDialog1.SetChooser([&](QWidget*, const QStringList& f, const QString& start,
                                    FileRole role) -> std::optional<QString> {
        EXPECT_EQ(role, FileRole::Output);
        filters = f;
        suggested = start;
        return target;
    });
    QTest::mouseClick(w->Command1, Qt::LeftButton);
    EXPECT_TRUE(messages.empty()) << messages.front();
    // The suggestion is the input's own name and folder with the ending png, in all three runs;
    // the type written follows the ending of the path returned.
    EXPECT_EQ(suggested, PathIn(QStringLiteral("parabola.png")));
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Εικόνα PNG (*.png)"),
                                    QStringLiteral("Εικόνα SVG (*.svg)"),
                                    QStringLiteral("Έγγραφο PDF (*.pdf)")}));

    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    if (suffix == QLatin1String("png")) {
        const QImage image = QImage::fromData(bytes, "PNG");
        // At the picture's own size, twice its pixels, whatever the window's.
        EXPECT_EQ(image.size(), QSize(2 * plot::kPictureWidth, 2 * plot::kPictureHeight));
    } else if (suffix == QLatin1String("svg")) {
        // The file must match, byte for byte, a scene built afresh from the window's fit at the
        // fixed picture size, with the point as separator.
        EXPECT_EQ(bytes.toStdString(),
                  plot::RenderSvg(
                      plot::BuildScene(*w->fit(), plot::kPictureWidth, plot::kPictureHeight, '.')));
    } else {
        // Only the opening and closing marks of a PDF are checked; trimmed drops a line end after
        // the last one.
        EXPECT_TRUE(bytes.startsWith("%PDF-"));
        EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    }
}

INSTANTIATE_TEST_SUITE_P(Types, PictureExport, ::testing::Values("png", "svg", "pdf"));

TEST_F(PlotWindowTest, save_dialog_names_the_picture_after_the_type_chosen) {
    const QString start = PathIn(QStringLiteral("parabola.png"));
    // Set up before the dialog is asked for, because ChooseWithDialog returns only once the dialog
    // is closed, which the last step in here does.
    WhenShown<QFileDialog>([](QFileDialog& dialog) {
        // These are the names Qt gives the parts of its own file dialog; a native one would not
        // have them.
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(types, nullptr);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("parabola.png"));
        // The third entry is PDF. Setting the index from code does not emit activated, so the
        // signals are sent by hand below.
        types->setCurrentIndex(2);
        // As the user's choice does: both signals of the box.
        emit types->activated(2);
        emit types->textActivated(types->itemText(2));
        EXPECT_EQ(name->text(), QStringLiteral("parabola.pdf"));
        EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("pdf"));
        // A name typed without an ending gets the chosen type's.
        name->setText(QStringLiteral("figure"));
        // accept is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog&>(dialog).accept();
    });
    EXPECT_EQ(ChooseWithDialog(nullptr, FilterEntries(ToQString(kPictureFilter)), start,
                               FileRole::Output),
              std::optional<QString>(PathIn(QStringLiteral("figure.pdf"))));
}

TEST_F(PlotWindowTest, copies_the_picture_at_twice_its_pixels) {
    Open();
    PlotWindow* w = FitFourPointsAndPlot();
    ASSERT_NE(w, nullptr);
    QApplication::clipboard()->clear();
    QTest::mouseClick(w->Command2, Qt::LeftButton);
    const QImage copied = QApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), QSize(2 * plot::kPictureWidth, 2 * plot::kPictureHeight));
    // Images of different formats never compare equal, and the clipboard may hand back another
    // format than it was given, so the expected picture is converted first.
    EXPECT_EQ(copied, w->PictureImage(2.0).convertToFormat(copied.format()));
}

// Large marker sets are stamped on raster pictures: every observation must
// still show where the scene puts it, at any scale.
TEST_F(PlotWindowTest, stamped_markers_sit_where_the_scene_puts_them) {
    const auto fit = polyfit::testing::FitOf(polyfit::testing::CubicFile(5000), {1, 2, 5, 7});
    ASSERT_TRUE(fit);
    plot::Scene scene = plot::BuildScene(*fit, 1000, 700, '.');
    // The curve would cover the markers it passes through.
    scene.overlays.clear();
    for (double scale : {1.0, 2.0}) {
        QImage image(static_cast<int>(1000 * scale), static_cast<int>(700 * scale),
                     QImage::Format_ARGB32_Premultiplied);
        {
            // The inner block ends the painter before the image's pixels are read.
            QPainter painter(&image);
            painter.scale(scale, scale);
            PaintScene(painter, scene);
        }
        for (const plot::MarkerSet& set : scene.markers) {
            // A sample is enough: of 5000 markers this looks at 0, 97, 194 and so on up to 4947,
            // which is 52 of them.
            for (std::size_t i = 0; i < set.markers.size(); i += 97) {
                const plot::Point at = set.markers[i].at;
                // Scaled first and rounded after, to land on the nearest real pixel: 10.4 at scale
                // 2 is 20.8, so pixel 21, not twice 10.
                const QColor pixel = image.pixelColor(static_cast<int>(std::lround(at.x * scale)),
                                                      static_cast<int>(std::lround(at.y * scale)));
                // White, grey and black have equal red and blue, so bare background or a grid line
                // in grey fails; only a clearly bluish pixel passes.
                EXPECT_GT(pixel.blue(), pixel.red() + 20)
                    << set.role << " " << i << " at scale " << scale;
            }
        }
    }
}

TEST_F(PlotWindowTest, refuses_an_unknown_type_and_the_observations_file) {
    Form1& f = Open();
    PlotWindow* w = FitFourPointsAndPlot();
    ASSERT_NE(w, nullptr);
    const QString jpeg = PathIn(QStringLiteral("figure.jpg"));
    // The refusal must leave no file behind and name the path in its message.
    EXPECT_FALSE(w->SavePictureAs(jpeg));
    EXPECT_FALSE(QFile::exists(jpeg));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              MessageText(Diagnosis::Of(Problem::PictureTypeUnknown, jpeg.toStdString())));

    // An observation file named like a picture stays as it is.
    const QString input = WriteFile("points.svg", kFourPoints);
    ChooseInput(input);
    // The run makes this file the source of the window's fit. Its ending is a valid picture type,
    // so the refusal below can only come from its being the observations file.
    QTest::mouseClick(f.Command3, Qt::LeftButton);
    messages.clear();
    EXPECT_FALSE(w->SavePictureAs(input));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Η εικόνα δεν γράφτηκε"), std::string::npos) << messages[0];
    QFile file(input);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), kFourPoints);
}

TEST_F(PlotWindowTest, svg_of_the_largest_file_parses_with_one_marker_per_observation) {
    // A title with everything XML must escape, and a control character.
    std::string text = polyfit::testing::CubicFile(32766);
    // Replaces the first line up to its line end, which stays, so the rest of the file keeps its
    // layout.
    text.replace(0, text.find('\n'), "<Κυβική> & 'θόρυβος' \x01 \"τέλος\"");
    const auto fit = polyfit::testing::FitOf(text, {1, 2, 5, 7});
    ASSERT_TRUE(fit);
    const std::string svg = plot::RenderSvg(plot::BuildScene(*fit, 1000, 700, ','));
    EXPECT_NE(svg.find("&lt;Κυβική&gt; &amp; 'θόρυβος'"), std::string::npos);
    // XML 1.0 forbids the character U+0001 even when escaped. If it reached the output, the parser
    // would report an error and the map would hold one key too many.
    const std::map<std::string, int> circles = CirclesByGroup(QByteArray::fromStdString(svg));
    EXPECT_EQ(circles, (std::map<std::string, int>{
                           {"observations", 32766}, {"residuals", 32766}, {"legend", 1}}));
}

TEST_F(PlotWindowTest, hovering_over_a_marker_describes_its_observation) {
    Open(',');
    PlotWindow* w = FitFourPointsAndPlot();
    ASSERT_NE(w, nullptr);
    const plot::Marker& second = w->View->CurrentScene().markers[0].markers[1];
    // One pixel off the centre still counts as on the marker. The fitted value is 0.5 + 0.8 * 2 =
    // 2.1 and the residual 3 - 2.1 = 0.9, here shown with three decimals and the comma the window
    // was opened with.
    EXPECT_EQ(w->View->ToolTipAt(QPointF(second.at.x + 1, second.at.y + 1)),
              QStringLiteral("Παρατήρηση 2\nX = 2\nπαρατηρημένο dx = 3\n"
                             "προσαρμοσμένο f(X) = 2,100\nυπόλοιπο = 0,900"));
    EXPECT_EQ(w->View->ToolTipAt(QPointF(2, 2)), QString());

    // Resting the pointer there shows the same text.
    const QPoint at(static_cast<int>(std::lround(second.at.x)),
                    static_cast<int>(std::lround(second.at.y)));
    // Sent directly, so the test need not wait for the pointer to rest.
    QHelpEvent help(QEvent::ToolTip, at, w->View->mapToGlobal(at));
    QApplication::sendEvent(w->View, &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), w->View->ToolTipAt(at));
    // A tooltip belongs to the whole application, so it is put away before the next test.
    QToolTip::hideText();
}

TEST_F(PlotWindowTest, escape_closes_it_and_its_size_is_remembered) {
    Form1& f = Open();
    // A QPointer turns null when the window is destroyed, which lets the test see that Escape
    // deleted it and did not just hide it.
    QPointer<PlotWindow> w = FitFourPointsAndPlot();
    ASSERT_NE(w, nullptr);
    w->resize(700, 520);
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_Escape);
    SettleClosedWindows();
    EXPECT_TRUE(w.isNull());
    const QSettings settings = UserSettings();
    EXPECT_FALSE(settings.value(QStringLiteral("PlotWindow/Geometry")).toByteArray().isEmpty());

    QTest::mouseClick(f.Command10, Qt::LeftButton);
    ASSERT_NE(f.plotWindow(), nullptr);
    EXPECT_EQ(f.plotWindow()->size(), QSize(700, 520));
    // The settings outlive the window; without this the stored size would carry over to windows
    // opened later.
    UserSettings().remove(QStringLiteral("PlotWindow"));
}

// Tab walks the buttons as they stand on the screen, «Κλείσιμο» at the
// right end last, after the lab report's button.
TEST_F(PlotWindowTest, tab_follows_the_buttons_as_they_stand_on_the_screen) {
    Form1& f = Open();
    ComputeFourPoints({1, 2});
    f.ShowPlot();
    PlotWindow* w = f.plotWindow();
    ASSERT_NE(w, nullptr);
    std::vector<std::string> seen;
    // The focus chain is a ring. With fewer than five Tab stops the walk would come round to
    // Command1 again, and the repeated name would fail the comparison instead of the loop running
    // on.
    for (QWidget* at = w->Command1; seen.size() < 5; at = at->nextInFocusChain()) {
        // The chain also links widgets Tab passes over, so those without the Tab flag are skipped.
        if (at->focusPolicy() & Qt::TabFocus) seen.push_back(at->objectName().toStdString());
    }
    // The order goes by place, not by number: Command5 comes before Command4.
    EXPECT_EQ(seen, (std::vector<std::string>{"Command1", "Command2", "Command3", "Command5",
                                              "Command4"}));
    for (const QPushButton* b : {w->Command1, w->Command2, w->Command3, w->Command5}) {
        EXPECT_LT(b->x(), w->Command4->x()) << b->objectName().toStdString();
    }
}

}  // namespace
}  // namespace polyfit::ui::testing
