/*
 * Builds the clipboard manager's main window around a shared ClipHistory and ClipboardRecorder. A
 * vertical splitter holds the current clipboard text, the history list and the focused entry's
 * full text. buildMenus creates the actions once, each with an object name, and the rest of the
 * class finds them again by that name through action(). Those names tie the menus, toolbar,
 * settings and retranslation together. A history change resets the model, which refreshes the
 * enabled actions and the entry pane. The list's selection and current row drive copying, deleting
 * and moving. Prompts set through setPrompts take the place of the matching dialogs.
 */
#include "clipman/ClipManForm.h"

#include "clipman/ClipHistory.h"
#include "clipman/ClipListModel.h"
#include "clipman/ClipManFile.h"
#include "clipman/ClipboardRecorder.h"
#include "common/SettingsStore.h"
#include "editor/links/WindowPlace.h"
#include "i18n/ErrorText.h"
#include "i18n/OwnText.h"
#include "i18n/Translator.h"
#include "viewers/ViewerActions.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDrag>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace kv::clipman {
namespace {

// The settings section for window place, toggles and splitter heights. The last used folder goes
// under the separate "Settings" section instead.
const QString kSection = QStringLiteral("ClipMan");

// Falls back to the desktop until export or import stores a folder.
QString initialDir() {
    return settings::ReadString(QStringLiteral("Settings"), QStringLiteral("InitialDir"),
                                QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

QString fileFilter() {
    return QStringLiteral("ClipboardManager (*.%1)").arg(QLatin1String(kClipManExtension));
}

// The row's Copy button, drawn at its right end; a click copies that row's entry.
class CopyButtonDelegate : public QStyledItemDelegate {
public:
    CopyButtonDelegate(std::function<void(int)> copy, QObject* parent)
        : QStyledItemDelegate(parent), m_copy(std::move(copy)) {}

    // The button is a square of side height - 2, inset by 1 pixel from the top and the right. For
    // a row spanning x 0–199 with height 20: side 18, left edge 199 - 18 - 1 = 180.
    static QRect buttonRect(const QRect& row) {
        const int side = row.height() - 2;
        return {row.right() - side - 1, row.top() + 1, side, side};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem text(option);
        // The caption area ends 2 pixels left of the button, so the text is never drawn under it.
        text.rect.setRight(buttonRect(option.rect).left() - 2);
        QStyledItemDelegate::paint(painter, text, index);
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect);
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        button.icon = QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView);
        button.iconSize = button.rect.size() - QSize(4, 4);
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // A row is at least 20 pixels high, which keeps the button at least 18 pixels square.
        size.setHeight(qMax(size.height(), 20));
        return size;
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        // The copy fires on the release of the left button inside the button's square, and
        // returning true consumes that event. Other events and clicks elsewhere get the default
        // handling.
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && buttonRect(option.rect).contains(mouse->position().toPoint())) {
                m_copy(index.row());
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    std::function<void(int)> m_copy;
};

// Drags out copy (the entries stay); drops within the list move them, done by the model.
class ClipListView : public QListView {
public:
    using QListView::QListView;

protected:
    // The drag is always a copy, whatever the supported actions. With a copy the view never
    // removes the dragged rows after the drop, and moves within the list are done by the model's
    // dropMimeData instead.
    void startDrag(Qt::DropActions) override {
        const QModelIndexList indexes = selectedIndexes();
        if (indexes.isEmpty())
            return;
        auto* drag = new QDrag(this);
        drag->setMimeData(model()->mimeData(indexes));
        drag->exec(Qt::CopyAction, Qt::CopyAction);
    }
};

}  // namespace

ClipManForm::ClipManForm(ClipHistory& history, ClipboardRecorder& recorder, QWidget* parent)
    : QMainWindow(parent), m_history(history), m_recorder(recorder) {
    setObjectName(QStringLiteral("ClipManForm"));
    // The window is not deleted on close, so closing only hides it and the form keeps its state.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_model = new ClipListModel(history, this);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    // The splitter's children are, in order: the current-text box (0), the list box (1) and the
    // entry pane (2). setSizes, restoreSettings and storeSettings all depend on this order.
    m_splitter = new QSplitter(Qt::Vertical, central);
    m_splitter->setObjectName(QStringLiteral("ClipManSplitter"));
    layout->addWidget(m_splitter);

    m_currentBox = new QWidget(m_splitter);
    auto* currentLayout = new QVBoxLayout(m_currentBox);
    currentLayout->setContentsMargins(0, 0, 0, 0);
    m_currentLabel = new QLabel(m_currentBox);
    m_current = new QPlainTextEdit(m_currentBox);
    m_current->setObjectName(QStringLiteral("ClbText"));
    m_current->setReadOnly(true);
    currentLayout->addWidget(m_currentLabel);
    currentLayout->addWidget(m_current);

    auto* listBox = new QWidget(m_splitter);
    auto* listLayout = new QVBoxLayout(listBox);
    listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLabel = new QLabel(listBox);
    m_list = new ClipListView(listBox);
    m_list->setObjectName(QStringLiteral("ClbList"));
    m_list->setModel(m_model);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setDragDropMode(QAbstractItemView::DragDrop);
    // Copy is only the default action offered. The model decides whether a drop moves or inserts
    // by looking at the dropped data.
    m_list->setDefaultDropAction(Qt::CopyAction);
    m_list->setDropIndicatorShown(true);
    m_list->setUniformItemSizes(true);
    // The delegate is parented to the list. Its callback looks up the row's text at click time, so
    // it follows any reorder.
    m_list->setItemDelegate(new CopyButtonDelegate(
        [this](int row) {
            if (QClipboard* clipboard = QGuiApplication::clipboard())
                clipboard->setText(m_history.textAt(row));
        },
        m_list));
    listLayout->addWidget(m_listLabel);
    listLayout->addWidget(m_list);

    m_entry = new QPlainTextEdit(m_splitter);
    m_entry->setObjectName(QStringLiteral("ClbItemText"));
    m_entry->setReadOnly(true);
    // The list, child 1, takes any extra height when the window grows.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({90, 260, 120});
    setCentralWidget(central);
    // Called only to create the status bar.
    statusBar();

    m_toolBar = addToolBar(QString());
    m_toolBar->setObjectName(QStringLiteral("ClipManToolBar"));
    m_toolBar->setMovable(false);
    // buildMenus needs m_toolBar to exist, and it must run before retranslate, restoreSettings and
    // updateActions, which look the actions up by name.
    buildMenus();

    connect(&m_recorder, &ClipboardRecorder::currentTextChanged, this,
            [this](const QString& text) { setPaneText(m_current, text); });
    // The signal only reports later changes, so the text that is current now is shown once here.
    setPaneText(m_current, m_recorder.currentText());
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        updateActions();
        showEntry();
    });
    // The drop's own reset clears the selection first; rowsPlaced follows it and selects the
    // placed rows.
    connect(m_model, &ClipListModel::rowsPlaced, this, &ClipManForm::selectRows);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, &ClipManForm::updateActions);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, &ClipManForm::showEntry);
    connect(&i18n::Translator::instance(), &i18n::Translator::languageChanged, this, &ClipManForm::retranslate);

    resize(420, 520);
    // Texts come first. restoreSettings then checks the toggle actions, which starts their toggled
    // handlers, and only after that are the enabled states and the entry pane worked out.
    retranslate();
    restoreSettings();
    updateActions();
    showEntry();
}

ClipManForm::~ClipManForm() {
    // Settings are stored here as well as on close, so the state is saved even for a window that
    // was never closed.
    storeSettings();
}

void ClipManForm::setPrompts(const ClipManPrompts& prompts) {
    // Only callbacks that are set replace the current ones. An empty member leaves the earlier
    // prompt, or the built-in dialog, in place.
    if (prompts.confirmDelete)
        m_prompts.confirmDelete = prompts.confirmDelete;
    if (prompts.chooseExportPath)
        m_prompts.chooseExportPath = prompts.chooseExportPath;
    if (prompts.chooseImportPath)
        m_prompts.chooseImportPath = prompts.chooseImportPath;
    if (prompts.showError)
        m_prompts.showError = prompts.showError;
}

QAction* ClipManForm::makeAction(const char* name, QStyle::StandardPixmap icon, std::function<void()> run) {
    QAction* action = makeViewerAction(this, name, icon);
    // Without run, no triggered connection is made; the callers connect toggled themselves for the
    // checkable actions.
    if (run)
        connect(action, &QAction::triggered, this, std::move(run));
    return action;
}

void ClipManForm::buildMenus() {
    QAction* import = makeAction("ActionImport", QStyle::SP_DialogOpenButton, [this] { ImportClipHistory(); });
    QAction* exportAll = makeAction("ActionExport", QStyle::SP_DialogSaveButton, [this] { ExportClipHistory(); });
    QAction* record = makeAction("ActionRecord", QStyle::SP_DialogApplyButton, {});
    record->setCheckable(true);
    // The choice reaches the recorder and the settings at once. The setChecked calls in
    // restoreSettings start this handler too whenever they change the state.
    connect(record, &QAction::toggled, this, [this](bool on) {
        m_recorder.setRecording(on);
        settings::WriteBool(kSection, QStringLiteral("AutoUpdate"), on);
    });
    QAction* selection = makeAction("ActionSelection", QStyle::SP_CustomBase, {});
    selection->setCheckable(true);
    connect(selection, &QAction::toggled, this, [this](bool on) {
        m_recorder.setFollowSelection(on);
        settings::WriteBool(kSection, QStringLiteral("Selection"), on);
    });
    QAction* closeAction = makeAction("ActionClose", QStyle::SP_DialogCloseButton, [this] { close(); });
    QAction* viewClb = makeAction("ActionViewClb", QStyle::SP_CustomBase, {});
    viewClb->setCheckable(true);
    connect(viewClb, &QAction::toggled, m_currentBox, &QWidget::setVisible);
    QAction* onTop = makeAction("ActionOnTop", QStyle::SP_CustomBase, {});
    onTop->setCheckable(true);
    connect(onTop, &QAction::toggled, this, &ClipManForm::applyOnTop);
    QAction* copy = makeAction("ActionCopy", QStyle::SP_FileDialogContentsView, [this] { copyFocused(); });
    QAction* remove = makeAction("ActionDelete", QStyle::SP_TrashIcon, [this] { deleteSelected(); });
    QAction* up = makeAction("ActionMoveUp", QStyle::SP_ArrowUp, [this] { moveSelected(true); });
    QAction* down = makeAction("ActionMoveDown", QStyle::SP_ArrowDown, [this] { moveSelected(false); });
    QAction* clear = makeAction("ActionClear", QStyle::SP_DialogResetButton, [this] { m_history.clear(); });
    QAction* help = makeAction("ActionHelp", QStyle::SP_DialogHelpButton, [this] { emit helpRequested(); });
    copy->setShortcut(QKeySequence::Copy);
    remove->setShortcut(QKeySequence::Delete);
    help->setShortcut(QKeySequence::HelpContents);
    // With the window context these shortcuts work anywhere in this window, but not in other
    // windows.
    for (QAction* action : {copy, remove, help})
        action->setShortcutContext(Qt::WindowShortcut);

    // The toolbar, menus and context menu share the same QAction objects, so enabling, checking or
    // renaming one action changes every place it appears.
    m_toolBar->addActions({import, exportAll, record, copy, remove, up, down});
    m_optionsMenu = menuBar()->addMenu(QString());
    m_optionsMenu->addActions({import, exportAll});
    m_optionsMenu->addSeparator();
    m_optionsMenu->addActions({record, selection});
    m_optionsMenu->addSeparator();
    m_optionsMenu->addAction(closeAction);
    m_viewMenu = menuBar()->addMenu(QString());
    m_viewMenu->addActions({viewClb, onTop});
    m_editMenu = menuBar()->addMenu(QString());
    m_editMenu->addAction(copy);
    m_editMenu->addSeparator();
    m_editMenu->addAction(remove);
    m_editMenu->addSeparator();
    m_editMenu->addActions({up, down});
    m_editMenu->addSeparator();
    m_editMenu->addAction(clear);
    m_helpMenu = menuBar()->addMenu(QString());
    m_helpMenu->addAction(help);

    m_contextMenu = new QMenu(this);
    m_contextMenu->addActions({copy, remove, up, down, clear});
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_contextMenu->exec(m_list->viewport()->mapToGlobal(at)); });
}

QAction* ClipManForm::action(const QString& name) const {
    // Finds an action by object name. The names used in this file are the ones buildMenus passes
    // to makeAction.
    return findChild<QAction*>(name);
}

QList<int> ClipManForm::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedRows())
        rows.append(index.row());
    // Sorted ascending, so first() and last() give the top and bottom selected rows.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ClipManForm::selectRows(int first, int count) {
    QItemSelection selection;
    for (int row = first; row < first + count; ++row)
        selection.select(m_model->index(row), m_model->index(row));
    // ClearAndSelect replaces any earlier selection. With count 0 the selection is only cleared.
    m_list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (count > 0)
        m_list->selectionModel()->setCurrentIndex(m_model->index(first), QItemSelectionModel::NoUpdate);
    updateActions();
    showEntry();
}

void ClipManForm::copyFocused() {
    // Copy works on the current (focused) row, not on the selection.
    const QModelIndex focused = m_list->currentIndex();
    if (!focused.isValid())
        return;
    // The clipboard changes, so the entry is recorded again and goes to the top.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_history.textAt(focused.row()));
}

void ClipManForm::deleteSelected() {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    // The optional prompt replaces the question box. Anything other than Yes leaves the history
    // unchanged.
    const bool yes = m_prompts.confirmDelete
                         ? m_prompts.confirmDelete()
                         : QMessageBox::question(this, i18n::asTitle(action(QStringLiteral("ActionDelete"))->text()),
                                                 i18n::own(i18n::OwnText::DeletePermanentlyQuestion),
                                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    if (yes)
        m_history.removeRows(rows);
}

void ClipManForm::moveSelected(bool up) {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    // moveUp and moveDown return the rows' new positions, or the same rows when the block is
    // already at the edge. Either way the selection is set again, because the history's change
    // resets the model and clears it.
    const QList<int> moved = up ? m_history.moveUp(rows) : m_history.moveDown(rows);
    QItemSelection selection;
    for (int row : moved)
        selection.select(m_model->index(row), m_model->index(row));
    m_list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // moved is never empty here, because it has as many rows as the non-empty rows list.
    m_list->selectionModel()->setCurrentIndex(m_model->index(moved.first()), QItemSelectionModel::NoUpdate);
    updateActions();
    showEntry();
}

void ClipManForm::updateActions() {
    const QList<int> rows = selectedRows();
    const bool any = !rows.isEmpty();
    // Copy follows the current row, while the other actions follow the selection. Move Up and Move
    // Down are off at the edges, where moveUp and moveDown would not move anything.
    action(QStringLiteral("ActionCopy"))->setEnabled(m_list->currentIndex().isValid());
    action(QStringLiteral("ActionDelete"))->setEnabled(any);
    action(QStringLiteral("ActionMoveUp"))->setEnabled(any && rows.first() > 0);
    action(QStringLiteral("ActionMoveDown"))->setEnabled(any && rows.last() < m_history.size() - 1);
    action(QStringLiteral("ActionClear"))->setEnabled(m_history.size() > 0);
}

void ClipManForm::showEntry() {
    const QModelIndex focused = m_list->currentIndex();
    setPaneText(m_entry, focused.isValid() ? m_history.textAt(focused.row()) : QString());
}

void ClipManForm::setPaneText(QPlainTextEdit* pane, const QString& text) {
    // setPlainText is skipped when the text is unchanged, so the same text set again does not
    // reset the pane's cursor and scroll position.
    if (pane->toPlainText() != text)
        pane->setPlainText(text);
    // The length in characters; the table calls the unit "Bytes".
    pane->setToolTip(u' ' + i18n::text("clipman.size") + QStringLiteral(": ") + QString::number(text.size()) + u' ' +
                     i18n::text("clipman.bytes"));
}

void ClipManForm::applyOnTop(bool on) {
    const bool visible = isVisible();
    // Changing a window flag hides a visible window, so it is shown again when it was visible
    // before.
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible)
        show();
}

void ClipManForm::showAndRaise() {
    // A minimized window is restored to normal first; raise and activate then bring it to the
    // front.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

bool ClipManForm::ExportClipHistory() {
    QString path;
    if (m_prompts.chooseExportPath) {
        path = m_prompts.chooseExportPath();
    } else {
        QFileDialog dialog(this, i18n::asTitle(action(QStringLiteral("ActionExport"))->text()), initialDir(),
                           fileFilter());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QString::fromLatin1(kClipManExtension));
        dialog.selectFile(QStringLiteral("ClipboardManager.ClbMan"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().first();
    }
    // An empty path means the dialog or the prompt was cancelled: false is returned and no error
    // is shown.
    if (path.isEmpty())
        return false;
    // The folder is remembered before the write, so even a failed export updates it.
    settings::WriteString(QStringLiteral("Settings"), QStringLiteral("InitialDir"), QFileInfo(path).absolutePath());
    const Status written = ExportClipHistoryFile(path, m_history.ClipHistoryTexts());
    if (!written) {
        showError(written.error());
        return false;
    }
    return true;
}

bool ClipManForm::ImportClipHistory() {
    QString path;
    if (m_prompts.chooseImportPath) {
        path = m_prompts.chooseImportPath();
    } else {
        QFileDialog dialog(this, i18n::asTitle(i18n::own(i18n::OwnText::Import)), initialDir(), fileFilter());
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // ExistingFile only accepts a file that already exists, which matches the import's refusal
        // of missing files.
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QString::fromLatin1(kClipManExtension));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().first();
    }
    if (path.isEmpty())
        return false;
    settings::WriteString(QStringLiteral("Settings"), QStringLiteral("InitialDir"), QFileInfo(path).absolutePath());
    auto texts = ImportClipHistoryFile(path);
    if (!texts) {
        showError(texts.error());
        return false;
    }
    // The history is replaced only after the whole file has been read, so a failed import leaves
    // the list untouched.
    m_history.replaceAll(*texts);
    return true;
}

void ClipManForm::showError(const Error& error) {
    // Silent errors are not shown anywhere.
    if (error.isSilent())
        return;
    if (m_prompts.showError) {
        m_prompts.showError(error);
        return;
    }
    QString message = i18n::errorText(error);
    // For these two codes the message becomes the file's path followed by a fixed notice, instead
    // of the error text.
    if (error.code == Damaged || error.code == NotAKnowledgeBase)
        message = QDir::toNativeSeparators(error.path) + QStringLiteral("\n\n") + i18n::text("clipman.notHistoryFile");
    QMessageBox::critical(this, windowTitle(), message);
}

void ClipManForm::closeEvent(QCloseEvent* event) {
    // Close hides: the window and the recording stay.
    storeSettings();
    // Accepting hides the window, since it is not deleted on close. Settings are stored here and
    // again in the destructor.
    event->accept();
}

void ClipManForm::restoreSettings() {
    editor::restoreWindowPlace(this, kSection, true);
    // Stored defaults: current-text box shown, recording on, stay on top on, follow selection off.
    const bool viewClb = settings::ReadBool(kSection, QStringLiteral("ViewClb"), true);
    const bool record = settings::ReadBool(kSection, QStringLiteral("AutoUpdate"), true);
    const bool onTop = settings::ReadBool(kSection, QStringLiteral("OnTop"), true);
    const bool selection = settings::ReadBool(kSection, QStringLiteral("Selection"), false);
    action(QStringLiteral("ActionViewClb"))->setChecked(viewClb);
    m_currentBox->setVisible(viewClb);
    action(QStringLiteral("ActionRecord"))->setChecked(record);
    // setChecked emits toggled only when the state changes, so the recorder is also set directly.
    // This covers a stored value that matches the action's initial state.
    m_recorder.setRecording(record);
    action(QStringLiteral("ActionSelection"))->setChecked(selection);
    m_recorder.setFollowSelection(selection);
    action(QStringLiteral("ActionOnTop"))->setChecked(onTop);
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    const int textHeight = settings::ReadInteger(kSection, QStringLiteral("ClbTextHeight"), 0);
    const int itemHeight = settings::ReadInteger(kSection, QStringLiteral("ClbItemHeight"), 0);
    if (textHeight > 0 && itemHeight > 0) {
        const int total = m_splitter->height();
        // The middle pane gets the remaining height, at least 40. A 500-pixel splitter with stored
        // heights 90 and 120 gets {90, 290, 120}.
        m_splitter->setSizes({textHeight, qMax(40, total - textHeight - itemHeight), itemHeight});
    }
    // 2 is the value storeSettings writes for a maximized window.
    if (settings::ReadInteger(kSection, QStringLiteral("WindowState"), 0) == 2)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void ClipManForm::storeSettings() const {
    // The place is stored only in the normal state, so a maximized or minimized window keeps the
    // normal geometry stored earlier. Recording and selection are not written here because their
    // toggled handlers write them at once.
    const bool normal = !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    if (normal)
        editor::storeWindowPlace(this, kSection, true);
    settings::WriteInteger(kSection, QStringLiteral("WindowState"), (windowState() & Qt::WindowMaximized) ? 2 : 0);
    settings::WriteBool(kSection, QStringLiteral("ViewClb"), action(QStringLiteral("ActionViewClb"))->isChecked());
    settings::WriteBool(kSection, QStringLiteral("OnTop"), action(QStringLiteral("ActionOnTop"))->isChecked());
    const QList<int> sizes = m_splitter->sizes();
    // A hidden current-text box reports height 0, so the heights are only stored while it is
    // shown, and a hidden state does not overwrite them.
    if (sizes.size() == 3 && sizes[0] > 0) {
        settings::WriteInteger(kSection, QStringLiteral("ClbTextHeight"), sizes[0]);
        settings::WriteInteger(kSection, QStringLiteral("ClbItemHeight"), sizes[2]);
    }
}

void ClipManForm::retranslate() {
    using i18n::OwnText;
    setWindowTitle(i18n::asTitle(i18n::own(OwnText::ClipboardManager)));
    m_currentLabel->setText(i18n::own(OwnText::CurrentClipboardText) + u':');
    m_listLabel->setText(i18n::own(OwnText::RecordedClipboardText) + u':');
    m_optionsMenu->setTitle(i18n::text("clipman.options"));
    m_viewMenu->setTitle(i18n::cmd(23));
    m_editMenu->setTitle(i18n::cmd(14));
    m_helpMenu->setTitle(i18n::cmd(21));
    const auto set = [this](const char* name, const QString& caption, const QString& hint) {
        setActionTexts(action(QString::fromLatin1(name)), caption, hint);
    };
    set("ActionImport", i18n::own(OwnText::Import), i18n::text("clipman.importHint"));
    set("ActionExport", i18n::text("clipman.export"), i18n::text("clipman.exportHint"));
    set("ActionRecord", i18n::own(OwnText::RecordClipboardText), {});
    set("ActionSelection", i18n::text("clipman.selection"), {});
    set("ActionClose", i18n::cmd(301), i18n::own(OwnText::CloseWindowHint));
    set("ActionViewClb", i18n::own(OwnText::CurrentClipboardText), {});
    set("ActionOnTop", i18n::own(OwnText::StayOnTop), {});
    set("ActionCopy", i18n::text("clipman.copy"), i18n::own(OwnText::CopyHint));
    set("ActionDelete", i18n::text("clipman.delete"), i18n::own(OwnText::DeleteHint));
    set("ActionMoveUp", i18n::own(OwnText::MoveUp), i18n::own(OwnText::MoveUpHint));
    set("ActionMoveDown", i18n::own(OwnText::MoveDown), i18n::own(OwnText::MoveDownHint));
    set("ActionClear", i18n::own(OwnText::ClearList), {});
    set("ActionHelp", i18n::cmd(21), i18n::own(OwnText::HelpHint));
    // The panes are set again with their own text to refresh the tooltip's translated words.
    // setPaneText leaves the text itself unchanged.
    setPaneText(m_current, m_current->toPlainText());
    setPaneText(m_entry, m_entry->toPlainText());
}

}  // namespace kv::clipman
