/*
 * Builds the editing window over a grid model it refers to but does not own, and turns keys,
 * buttons, clipboard and file drops into calls on that model. Changes to cells, rows and columns
 * pass through the model's undo stack, whose signals then refresh the buttons and the role and
 * name fields, so these fields mirror the current column and are no second store. Opening a file
 * is left to the caller's callbacks, while saving is done here: the model gives the content, Write
 * puts it in the file, marks the grid saved and then tells the caller. The model has to outlive
 * the window, which deletes itself when closed.
 */
#include "ui/data_window.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

#include "files/replace_file.h"
#include "files/table_file.h"
#include "messages/message.h"
#include "ui/data_texts.h"
#include "ui/dropped_file.h"
#include "ui/message_box.h"
#include "ui/modeless_window.h"
#include "ui/qt_text.h"

namespace polyfit::ui {

namespace {

// Used by the set-up in the constructor and by the save in the destructor; both have to name the
// same setting.
const QString kGeometryKey = QStringLiteral("DataWindow/Geometry");

// The role chooser's index points into this array and into kRoleNames, so the two need the same
// order and length: index 3 is Observed in both. A role left out here would make ShowColumn pick
// index 5, past the last item.
constexpr ColumnRole kRoles[] = {ColumnRole::Unused, ColumnRole::X, ColumnRole::Y,
                                 ColumnRole::Observed, ColumnRole::Sigma};
constexpr std::string_view kRoleNames[] = {kRoleUnused, kRoleX, kRoleY, kRoleObserved, kRoleSigma};

// The parent owns the button and deletes it.
QPushButton* Button(std::string_view caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(ToQString(caption), parent);
    button->setObjectName(QLatin1String(name));
    // In a dialog, Enter typed in a line edit would otherwise press an auto-default button.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

DataGridView::DataGridView(QWidget* parent) : QTableView(parent) {
    // Keeps a selection to one block without gaps, which is what copying, clearing and deleting
    // rows by their outer edges rely on.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setWordWrap(false);
    // Typing over a cell starts its edit, as in a spreadsheet.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    // Widths and heights come from the font: a column is twenty digits wide, and the header has
    // room for two lines of text.
    horizontalHeader()->setDefaultSectionSize(fontMetrics().horizontalAdvance(u'0') * 20);
    horizontalHeader()->setMinimumHeight(fontMetrics().height() * 2 + 8);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

// Null when no model is set or it is of another type; the callers test for it.
DataGridModel* DataGridView::grid() const { return dynamic_cast<DataGridModel*>(model()); }

// The selection in cell units, with x as the column and y as the row. Without a selection it is
// the current cell alone, and without that an empty rectangle, which callers take as nothing to
// do.
QRect DataGridView::SelectedRectangle() const {
    const QModelIndexList cells =
        selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (cells.isEmpty()) {
        const QModelIndex current = currentIndex();
        if (!current.isValid()) return {};
        return {current.column(), current.row(), 1, 1};
    }
    int top = cells.front().row(), bottom = top, left = cells.front().column(), right = left;
    for (const QModelIndex& cell : cells) {
        top = std::min(top, cell.row());
        bottom = std::max(bottom, cell.row());
        left = std::min(left, cell.column());
        right = std::max(right, cell.column());
    }
    // This form of QRect includes both corners: rows 2 to 4 give a height of 3, and bottom() is 4,
    // so loops run up to and including it.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

void DataGridView::Copy() {
    DataGridModel* model = grid();
    const QRect cells = SelectedRectangle();
    if (!model || cells.isEmpty()) return;
    std::vector<QStringList> block;
    for (int r = cells.top(); r <= cells.bottom(); ++r) {
        QStringList row;
        // Takes the text as the grid holds it, not as data() would present it for display.
        for (int c = cells.left(); c <= cells.right(); ++c) row.append(model->cell(r, c));
        block.push_back(std::move(row));
    }
    QApplication::clipboard()->setText(ClipboardTextOfBlock(block));
}

void DataGridView::Paste() {
    DataGridModel* model = grid();
    const QModelIndex current = currentIndex();
    if (!model) return;
    const std::vector<QStringList> block =
        BlockFromClipboardText(QApplication::clipboard()->text());
    // An empty clipboard leaves the grid alone and adds no undo step.
    if (block.empty()) return;
    // Into the selected cell: the top left one of a selection.
    const QRect cells = SelectedRectangle();
    // With no cell chosen the invalid index has row -1, which becomes 0, so the block then starts
    // at the first cell.
    const int row = cells.isEmpty() ? std::max(0, current.row()) : cells.top();
    const int column = cells.isEmpty() ? std::max(0, current.column()) : cells.left();
    // May be fewer than the block's rows: when a header row over ten rows of numbers becomes
    // column names, this is 10, and the selection below covers just those ten.
    const int rows = model->Paste(row, column, block);
    int width = 0;
    // Rows of a block may differ in length; the longest one sets the width to select.
    for (const QStringList& cells : block) width = std::max(width, static_cast<int>(cells.size()));
    // What was pasted stays selected, so that it can be seen and undone.
    if (rows > 0) {
        // The indexes are made after the paste, since the model may have grown to hold the block
        // and cells outside it would have had no valid index before.
        selectionModel()->select(QItemSelection(model->index(row, column),
                                                model->index(row + rows - 1, column + width - 1)),
                                 QItemSelectionModel::ClearAndSelect);
    }
}

void DataGridView::Cut() {
    // Copying has to come first, as clearing overwrites the texts. Undo brings the cells back and
    // does not touch the clipboard.
    Copy();
    ClearSelection();
}

void DataGridView::ClearSelection() {
    DataGridModel* model = grid();
    const QRect cells = SelectedRectangle();
    if (!model || cells.isEmpty()) return;
    // The rows stay and their texts are emptied: a selection of 3 rows by 2 columns writes three
    // lists of two empty texts, as one undo step.
    std::vector<QStringList> empty(static_cast<std::size_t>(cells.height()),
                                   QStringList(cells.width(), QString()));
    model->SetBlock(cells.top(), cells.left(), empty, ToQString(kEditClear));
}

// The shortcuts are tested before QTableView sees the key, because it has its own handling of
// copying and of typing into a cell. Keys handled here are accepted at the end; the others return
// early with whatever the base class decided.
void DataGridView::keyPressEvent(QKeyEvent* event) {
    DataGridModel* model = grid();
    if (event->matches(QKeySequence::Copy)) {
        Copy();
    } else if (event->matches(QKeySequence::Paste)) {
        Paste();
    } else if (event->matches(QKeySequence::Cut)) {
        Cut();
    } else if (event->matches(QKeySequence::Undo) && model) {
        model->undoStack().undo();
    } else if ((event->matches(QKeySequence::Redo) ||
                (event->key() == Qt::Key_Y && event->modifiers() == Qt::ControlModifier)) &&
               model) {
        // Ctrl+Y as well as the desktop's own redo, as spreadsheets have it.
        model->undoStack().redo();
    } else if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
               state() != QAbstractItemView::EditingState) {
        // Not reached while a cell is being edited, when these keys belong to the text in the
        // editor.
        ClearSelection();
    } else if (model && event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier &&
               currentIndex().row() == model->rowCount() - 1) {
        // Past the last row a new one opens, for the next measurement.
        model->InsertRows(model->rowCount(), 1);
        // The row is added first so that the base class has somewhere to move: with 20 rows and
        // the cursor in row 19, row 20 now exists. In a grid without rows the current row is -1,
        // which equals 0 - 1, so Down opens the first row there.
        QTableView::keyPressEvent(event);
        return;
    } else {
        QTableView::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Enter ends an edit with the SubmitModelCache hint, and the cursor then goes one cell down. Tab,
// Escape and a loss of focus come with other hints and get just the base class's handling.
void DataGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableView::closeEditor(editor, hint);
    DataGridModel* model = grid();
    const QModelIndex current = currentIndex();
    if (hint != QAbstractItemDelegate::SubmitModelCache || !model || !current.isValid()) return;
    // Without the new row the index below would be invalid when the last row was edited. The added
    // row is an undo step apart from the typing.
    if (current.row() == model->rowCount() - 1) model->InsertRows(model->rowCount(), 1);
    setCurrentIndex(model->index(current.row() + 1, current.column()));
}

DataWindow::DataWindow(DataGridModel& grid, DataWindowActions actions)
    : grid_(grid), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("DataWindow"));
    setWindowTitle(ToQString(kDataCaption));
    // Closing destroys the window, but the grid's contents and undo history stay in the model for
    // the next one.
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    CommonDialog1.FolderKey = QStringLiteral("Dialogs/DataFolder");

    auto* layout = new QVBoxLayout(this);

    auto* titleRow = new QHBoxLayout;
    auto* titleLabel = new QLabel(ToQString(kDataTitleLabel), this);
    Title = new QLineEdit(this);
    Title->setObjectName(QStringLiteral("Title"));
    titleLabel->setBuddy(Title);
    titleRow->addWidget(titleLabel);
    titleRow->addWidget(Title, 1);
    layout->addLayout(titleRow);

    auto* columnRow = new QHBoxLayout;
    ColumnLabel = new QLabel(this);
    ColumnLabel->setObjectName(QStringLiteral("ColumnLabel"));
    auto* roleLabel = new QLabel(ToQString(kDataRoleLabel), this);
    Role = new QComboBox(this);
    Role->setObjectName(QStringLiteral("Role"));
    // Items go in by the order of kRoleNames, which lets the chooser's index serve as an index
    // into kRoles.
    for (std::string_view name : kRoleNames) Role->addItem(ToQString(name));
    roleLabel->setBuddy(Role);
    auto* nameLabel = new QLabel(ToQString(kDataNameLabel), this);
    ColumnName = new QLineEdit(this);
    ColumnName->setObjectName(QStringLiteral("ColumnName"));
    ColumnName->setPlaceholderText(QStringLiteral("t (s)"));
    nameLabel->setBuddy(ColumnName);
    columnRow->addWidget(ColumnLabel);
    columnRow->addWidget(roleLabel);
    columnRow->addWidget(Role);
    columnRow->addWidget(nameLabel);
    columnRow->addWidget(ColumnName, 1);
    layout->addLayout(columnRow);

    auto* confirmRow = new QHBoxLayout;
    ConfirmNote = new QLabel(ToQString(kDataConfirmNote), this);
    ConfirmNote->setObjectName(QStringLiteral("ConfirmNote"));
    ConfirmNote->setWordWrap(true);
    Confirm = Button(kDataConfirmButton, "Confirm", this);
    confirmRow->addWidget(ConfirmNote, 1);
    confirmRow->addWidget(Confirm);
    layout->addLayout(confirmRow);

    Grid = new DataGridView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setAccessibleName(ToQString(kDataGridName));
    // Setting the model also creates the view's selection model, so the connection to
    // currentChanged further down has to come after this. A later setModel would need that
    // connection made again.
    Grid->setModel(&grid_);
    layout->addWidget(Grid, 1);

    auto* editRow = new QHBoxLayout;
    Open = Button(kDataOpenButton, "Open", this);
    InsertRow = Button(kDataInsertButton, "InsertRow", this);
    DeleteRows = Button(kDataDeleteButton, "DeleteRows", this);
    Undo = Button(kDataUndoButton, "Undo", this);
    Redo = Button(kDataRedoButton, "Redo", this);
    for (QPushButton* button : {Open, InsertRow, DeleteRows, Undo, Redo})
        editRow->addWidget(button);
    editRow->addStretch(1);
    layout->addLayout(editRow);

    auto* saveRow = new QHBoxLayout;
    SaveObservations = Button(kDataSaveObservationsButton, "SaveObservations", this);
    SaveCsv = Button(kDataSaveCsvButton, "SaveCsv", this);
    Close = Button(kDataCloseButton, "Close", this);
    saveRow->addWidget(SaveObservations);
    saveRow->addWidget(SaveCsv);
    saveRow->addStretch(1);
    saveRow->addWidget(Close);
    layout->addLayout(saveRow);

    // The stack lives longer than the window. Each connection to it has this window or one of its
    // buttons at the other end, so it is dropped when the window goes.
    QUndoStack& undo = grid_.undoStack();
    connect(Undo, &QPushButton::clicked, &undo, &QUndoStack::undo);
    connect(Redo, &QPushButton::clicked, &undo, &QUndoStack::redo);
    connect(&undo, &QUndoStack::canUndoChanged, Undo, &QPushButton::setEnabled);
    connect(&undo, &QUndoStack::canRedoChanged, Redo, &QPushButton::setEnabled);
    // The button says what it would take back.
    connect(&undo, &QUndoStack::undoTextChanged, Undo, [this](const QString& what) {
        Undo->setToolTip(what.isEmpty() ? QString()
                                        : ToQString(kDataUndoButton) + QStringLiteral(": ") + what);
    });
    connect(&undo, &QUndoStack::redoTextChanged, Redo, [this](const QString& what) {
        Redo->setToolTip(what.isEmpty() ? QString()
                                        : ToQString(kDataRedoButton) + QStringLiteral(": ") + what);
    });
    // Comes after a new edit as well as after undo and redo, so taking back a role change also
    // puts the old role in the chooser.
    connect(&undo, &QUndoStack::indexChanged, this, [this] { ShowColumn(); });
    // textEdited is sent for the user's typing but not for setText, so ShowGrid can fill the field
    // without the title counting as changed.
    connect(Title, &QLineEdit::textEdited, this,
            [this](const QString& title) { grid_.SetTitle(title); });
    // activated likewise comes from the user alone; ShowColumn's setCurrentIndex does not lead
    // back into ApplyColumn.
    connect(Role, &QComboBox::activated, this, [this] { ApplyColumn(); });
    // Waits for Enter or the loss of focus, so a name is applied whole and not letter by letter.
    connect(ColumnName, &QLineEdit::editingFinished, this, [this] { ApplyColumn(); });
    connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { ShowColumn(); });
    // The view connected to this signal in setModel and so is reset first; by the time ShowGrid
    // runs, the old current cell is gone.
    connect(&grid_, &QAbstractItemModel::modelReset, this, [this] { ShowGrid(); });
    connect(Grid->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int c) {
        // Keeps the current row, or takes the first. The change of column fills the name field
        // through ShowColumn before its text is selected below.
        Grid->setCurrentIndex(grid_.index(std::max(0, Grid->currentIndex().row()), c));
        ColumnName->setFocus();
        ColumnName->selectAll();
    });
    connect(InsertRow, &QPushButton::clicked, this, [this] {
        const QModelIndex current = Grid->currentIndex();
        // The new row takes the current row's place and pushes that one down; with no current cell
        // it goes to the end.
        grid_.InsertRows(current.isValid() ? current.row() : grid_.rowCount(), 1);
    });
    connect(DeleteRows, &QPushButton::clicked, this, [this] {
        // Whole rows go, whichever columns are selected: cells in rows 3 to 5 give DeleteRows(3,
        // 3). Without a selection the current cell's row is taken.
        QModelIndexList cells = Grid->selectionModel()->selectedIndexes();
        if (cells.isEmpty() && Grid->currentIndex().isValid()) cells.append(Grid->currentIndex());
        if (cells.isEmpty()) return;
        int top = cells.front().row(), bottom = top;
        for (const QModelIndex& cell : cells) {
            top = std::min(top, cell.row());
            bottom = std::max(bottom, cell.row());
        }
        grid_.DeleteRows(top, bottom - top + 1);
    });
    connect(Confirm, &QPushButton::clicked, this, [this] {
        // Roles that leave no observations are no roles to confirm; a bad
        // cell is marked in its place and stops the compute there.
        ObservationData data;
        if (const std::optional<GridFault> fault = grid_.Observations(data);
            fault && fault->row == 0) {
            ShowMessage(fault->Text());
            return;
        }
        // The request is withdrawn before the callback runs, so that a callback which asks again
        // is not overruled here.
        AskForConfirmation(false);
        if (actions_.confirmed) actions_.confirmed();
    });
    connect(Open, &QPushButton::clicked, this, &DataWindow::ChooseAndOpen);
    connect(SaveObservations, &QPushButton::clicked, this, [this] { ChooseAndSave(false); });
    connect(SaveCsv, &QPushButton::clicked, this, [this] { ChooseAndSave(true); });
    connect(Close, &QPushButton::clicked, this, &QWidget::close);

    // The stack signals changes only, so the buttons' first state has to be read from it; the grid
    // may come with a history.
    Undo->setEnabled(undo.canUndo());
    Redo->setEnabled(undo.canRedo());
    AskForConfirmation(false);
    // The model may have been filled before this window existed, in which case no reset signal is
    // on its way.
    ShowGrid();
    SetUpModelessWindow(
        *this, kGeometryKey,
        QSize(fontMetrics().horizontalAdvance(u'0') * 100, fontMetrics().height() * 30));
    Grid->setFocus();
}

// Has to happen here, while the widget part of the object still exists. As closing deletes the
// window, each close stores its place.
DataWindow::~DataWindow() { UserSettings().setValue(kGeometryKey, saveGeometry()); }

void DataWindow::AskForConfirmation(bool ask) {
    // Kept apart from the widgets' own visibility, which also depends on whether the window itself
    // is shown.
    confirmPending_ = ask;
    ConfirmNote->setVisible(ask);
    Confirm->setVisible(ask);
}

void DataWindow::ShowGrid() {
    Title->setText(grid_.title());
    // Gives the fields a column to describe after a reset, but leaves a cell that is still current
    // where it is.
    if (!Grid->currentIndex().isValid() && grid_.rowCount() > 0 && grid_.columnCount() > 0)
        Grid->setCurrentIndex(grid_.index(0, 0));
    // Needed even after setCurrentIndex above is skipped, since no currentChanged signal comes
    // then.
    ShowColumn();
}

void DataWindow::ShowColumn() {
    const QModelIndex current = Grid->currentIndex();
    // Without a current cell the first column is meant, so its role can be set even when there are
    // no rows. ApplyColumn picks its column by the same rule; the two have to agree.
    const int c = current.isValid() ? current.column() : 0;
    const bool any = c < grid_.columnCount();
    Role->setEnabled(any);
    ColumnName->setEnabled(any);
    if (!any) return;
    ColumnLabel->setText(ToQString(kDataColumnLabel).arg(c + 1));
    const auto role = std::find(std::begin(kRoles), std::end(kRoles), grid_.column(c).role);
    Role->setCurrentIndex(static_cast<int>(role - std::begin(kRoles)));
    // setText moves the caret to the end, so equal text is left alone.
    if (ColumnName->text() != grid_.column(c).name) ColumnName->setText(grid_.column(c).name);
}

// Also runs when the name field merely loses focus, so SetColumn can be given a column equal to
// the one it has.
void DataWindow::ApplyColumn() {
    const QModelIndex current = Grid->currentIndex();
    const int c = current.isValid() ? current.column() : 0;
    if (c >= grid_.columnCount() || Role->currentIndex() < 0) return;
    // Role and name are applied together, as one change. A name of blanks alone becomes empty, and
    // the column then shows its role's name.
    GridColumn column{kRoles[Role->currentIndex()], ColumnName->text().trimmed()};
    grid_.SetColumn(c, column);
}

void DataWindow::ChooseAndOpen() {
    CommonDialog1.Filter = ToQString(kDataOpenFilter);
    // The same dialog object serves saving, so a name and an ending left from a save are cleared
    // first.
    CommonDialog1.SuggestedName.clear();
    CommonDialog1.DefaultSuffix.clear();
    if (!CommonDialog1.Show(this, FileRole::Input)) return;
    // The window does not read the file; a chosen path takes the same way as a dropped one.
    if (actions_.open) actions_.open(CommonDialog1.FileName());
}

void DataWindow::ChooseAndSave(bool csv) {
    if (!csv) {
        // Nothing to name a file for when the grid holds no observations.
        ObservationData data;
        // Any fault stops the save here, one in a single cell too, unlike at Confirm. A CSV table
        // skips this test because it holds texts as they are.
        if (const std::optional<GridFault> fault = grid_.Observations(data)) {
            ShowMessage(fault->Text());
            return;
        }
    }
    CommonDialog1.Filter = ToQString(csv ? kCsvFilter : kObservationFileFilter);
    CommonDialog1.DefaultSuffix = csv ? QStringLiteral("csv") : QStringLiteral("txt");
    const QString source = actions_.source ? actions_.source() : QString();
    // completeBaseName drops just the last ending: fall.run2.dat suggests fall.run2.csv or
    // fall.run2.txt. A grid without a source file gets no suggestion.
    CommonDialog1.SuggestedName = source.isEmpty()
                                      ? QString()
                                      : QFileInfo(source).completeBaseName() +
                                            (csv ? QStringLiteral(".csv") : QStringLiteral(".txt"));
    if (!CommonDialog1.Show(this, FileRole::Output)) return;
    const QString path = CommonDialog1.FileName();
    // The dialog asked about a file it was given; one whose ending was
    // added after it is asked about here.
    if (!CommonDialog1.ReplacementConfirmed() && !MayReplace(path)) return;
    if (csv)
        SaveCsvAs(path);
    else
        SaveObservationsAs(path);
}

// True when nothing is at the path; otherwise the user's answer.
bool DataWindow::MayReplace(const QString& path) const {
    if (!QFileInfo::exists(path)) return true;
    return AskQuestion(ToQString(kReplaceQuestion).arg(path).toStdString());
}

// The common end of both saves. On failure the message is shown, the grid keeps its unsaved state
// and the saved callback is not run.
bool DataWindow::Write(const QString& path, const std::string& bytes, bool csv) {
    const std::string kept = actions_.kept ? actions_.kept(csv).toStdString() : std::string();
    const Problem problem = ReplaceFile(path.toStdString(), bytes, kept);
    if (problem != Problem::None) {
        ShowMessage(WriteDiagnosis(problem, path.toStdString(), WrittenFile::Data));
        return false;
    }
    // Before the callback, so that a caller asking modified() from there already gets false.
    grid_.MarkSaved();
    if (actions_.saved) actions_.saved(path, csv);
    return true;
}

// Two checks come before the file is touched: the grid's own, and then whether its observations
// can be written as an observation file. The whole text is ready in memory before Write is called.
bool DataWindow::SaveObservationsAs(const QString& path) {
    ObservationData data;
    if (const std::optional<GridFault> fault = grid_.Observations(data)) {
        ShowMessage(fault->Text());
        return false;
    }
    std::string text;
    if (const Diagnosis refusal = ObservationFileText(data, text); !refusal.ok()) {
        ShowMessage(refusal);
        return false;
    }
    return Write(path, text, false);
}

// Cells that are no numbers do not prevent this save, and it marks the grid saved just as an
// observation file does.
bool DataWindow::SaveCsvAs(const QString& path) { return Write(path, grid_.CsvText(), true); }

void DataWindow::dragEnterEvent(QDragEnterEvent* event) { AcceptFileDrag(event); }

void DataWindow::dropEvent(QDropEvent* event) {
    // Without an open callback a dropped file has no effect on the grid.
    OpenDroppedFile(event, this, [this](const QString& path) {
        if (actions_.open) actions_.open(path);
    });
}

}  // namespace polyfit::ui
