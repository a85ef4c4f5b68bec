/*
 * Puts the chosen skin and the toolbar pictures on a main window, finding controls by object name.
 * bind must come first: it stores the window, watches the picture lists' models so that inserted
 * or changed rows get icons, and installs this object as an event filter on every tab page.
 * loadToolbarImages then loads the pictures and runs putPictures. putPictures walks the fixed name
 * table, buttons with an imageIndex property, the language button, the tab pages and every
 * top-level list row. Row and page updates do nothing until pictures exist; putPictures catches
 * them up.
 */
#include "QtLooks.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

namespace korvane {

namespace {

// Which controls of the main window show which picture. The gateway page's tab, the timer button and the
// gateway account rows change their pictures with their state; they start here with their first one.
struct PictureUse {
    // This is an index into the loaded toolbar pictures.
    int index;
    // This object name may belong to an action, a button or a tab page; putPictures decides which
    // by casting.
    const char* control;
};

constexpr PictureUse kUses[] = {
    {0, "Exit1"},
    {0, "Exit2"},
    {2, "About3"},
    {2, "About2"},
    {3, "cmdOskelt_Import"},
    {3, "cmdVelmora_Import"},
    {6, "cmdOskelt_Neu"},
    {6, "cmdVelmora_Neu"},
    {7, "cmdOskelt_Edit"},
    {7, "cmdVelmora_Edit"},
    {8, "cmdOskelt_Loeschen"},
    {8, "cmdVelmora_Loeschen"},
    {10, "TabSheet3"},
    {12, "cmdOskelt_Save"},
    {12, "cmdVelmora_Save"},
    {12, "cmdSaveLog"},
    {13, "ToolButton1"},
    {14, "ToolButton4"},
    {15, "ToolButton3"},
    {16, "ToolButton5"},
    {17, "ToolButton12"},
    {18, "Show1"},
    {19, "TabVelmora"},
    {22, "cmdOskelt_Abbrechen"},
    {22, "cmdVelmora_Abbrechen"},
    {23, "cmdAddIP"},
    {24, "cmdDelIP"},
    {25, "cmdClearLog"},
    {26, "TabSheet1"},
    {32, "Help1"},
    {33, "TabSheetVelmora5"},
    {35, "GetMail1"},
};

// The lists keep each row's picture index in this role of its first column.
constexpr int kRowPictureRole = Qt::UserRole + 1;
constexpr const char* kPictureProperty = "imageIndex";
constexpr const char* kListsWithPictures[] = {"Oskelt_ListView", "Velmora_ListView", "ListViewIP"};

// The index is always read from column 0, whichever column `row` points at. A result of -1 means
// the row keeps no index and gets no picture.
int RowPicture(const QModelIndex& row) {
    const QVariant index = row.siblingAtColumn(0).data(kRowPictureRole);
    return index.isValid() ? index.toInt() : -1;
}

}  // namespace

void QtLooks::bind(QWidget& mainWindow) {
    // putPictures and showPagePicture search through this pointer, so it must stay valid while
    // they run.
    window_ = &mainWindow;
    for (const char* name : kListsWithPictures) {
        auto* list = window_->findChild<QAbstractItemView*>(name);
        // A list that is missing, or has no model yet, is skipped; a model set on it later is not
        // watched.
        if (list == nullptr || list->model() == nullptr)
            continue;
        // Rows come and change their state long after the pictures were put on the window; only those
        // rows get their picture, so a list that grows row by row costs the same for every row.
        connect(list->model(), &QAbstractItemModel::rowsInserted, this,
                [this, list](const QModelIndex& parent, int first, int last) {
                    showRowPictures(*list, parent, first, last);
                });
        connect(list->model(), &QAbstractItemModel::dataChanged, this,
                [this, list](const QModelIndex& topLeft, const QModelIndex& bottomRight,
                             const QList<int>& roles) {
                    // An empty roles list means any role may have changed, so the rows are redone
                    // in that case too.
                    if (roles.isEmpty() || roles.contains(kRowPictureRole))
                        showRowPictures(*list, topLeft.parent(), topLeft.row(), bottomRight.row());
                });
    }
    // Only pages that exist now get the filter; a page added later is not told about changes to
    // its imageIndex.
    for (QTabWidget* tabs : window_->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i)
            tabs->widget(i)->installEventFilter(this);
    }
}

void QtLooks::applySkin(int item) {
    if (item == 0) {
        engine_.useMainSkin();
    } else {
        engine_.useAdditionalSkin(item - 1);
    }
}

void QtLooks::loadToolbarImages() {
    // If loading throws, images_ keeps its previous value and no picture is put on. A second
    // successful call puts every picture on again.
    images_ = LoadToolbarImages(pictures_);
    putPictures();
}

void QtLooks::setImageIndex(QAbstractButton* button, int index) {
    // If the button is null or no pictures are loaded yet, the call sets nothing.
    if (button != nullptr && images_)
        button->setIcon(images_->icon(index));
}

void QtLooks::redraw() {
    engine_.redraw(window_);
}

void QtLooks::putPictures() {
    // Without bind there is no window to search. Otherwise images_ is set at this point, because
    // loadToolbarImages is the only caller.
    if (window_ == nullptr)
        return;
    for (const PictureUse& use : kUses) {
        QObject* control = window_->findChild<QObject*>(use.control);
        // The button test must come before the generic QWidget test, because every button is also
        // a widget; anything else that is a widget is treated as a tab page.
        if (auto* action = qobject_cast<QAction*>(control)) {
            action->setIcon(images_->icon(use.index));
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            button->setIcon(images_->icon(use.index));
        } else if (auto* page = qobject_cast<QWidget*>(control)) {
            for (QTabWidget* tabs : window_->findChildren<QTabWidget*>()) {
                const int tab = tabs->indexOf(page);
                if (tab >= 0)
                    tabs->setTabIcon(tab, images_->icon(use.index));
            }
        }
    }
    // Buttons whose picture was chosen before the pictures existed.
    for (QAbstractButton* button : window_->findChildren<QAbstractButton*>()) {
        // This loop runs after the table above, so a button's imageIndex property wins over its
        // table entry.
        const QVariant index = button->property(kPictureProperty);
        if (index.isValid())
            button->setIcon(images_->icon(index.toInt()));
    }
    if (auto* language = window_->findChild<QToolButton*>("SpeedButtonLng"))
        language->setIcon(images_->languageButtonIcon());
    for (QTabWidget* tabs : window_->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i)
            showPagePicture(tabs->widget(i));
    }
    for (const char* name : kListsWithPictures) {
        if (auto* list = window_->findChild<QAbstractItemView*>(name); list && list->model())
            showRowPictures(*list, QModelIndex(), 0, list->model()->rowCount() - 1);
    }
}

void QtLooks::showRowPictures(QAbstractItemView& list, const QModelIndex& parent, int first, int last) {
    if (!images_ || list.model() == nullptr)
        return;
    QAbstractItemModel& model = *list.model();
    {
        const QSignalBlocker quiet(&model);  // the picture itself is data of the row too
        for (int row = first; row <= last; ++row) {
            const QModelIndex firstColumn = model.index(row, 0, parent);
            const int picture = RowPicture(firstColumn);
            if (picture >= 0)
                model.setData(firstColumn, images_->icon(picture), Qt::DecorationRole);
        }
    }
    // The model's signals were blocked while the decorations were set, so the view does not learn
    // of them and is repainted by hand.
    list.viewport()->update();
}

void QtLooks::showPagePicture(QWidget* page) {
    const QVariant index = page->property(kPictureProperty);
    // A page without the property, or any page before loading, is left alone; putPictures reaches
    // it later.
    if (!index.isValid() || !images_)
        return;
    // Every tab widget is searched because the page's holder is not stored; indexOf returns -1 for
    // the tab widgets that do not hold it.
    for (QTabWidget* tabs : window_->findChildren<QTabWidget*>()) {
        const int tab = tabs->indexOf(page);
        if (tab >= 0)
            tabs->setTabIcon(tab, images_->icon(index.toInt()));
    }
}

bool QtLooks::eventFilter(QObject* watched, QEvent* event) {
    // Only changes of imageIndex are acted on. The event always goes on to the base filter, so no
    // event is swallowed.
    if (event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == kPictureProperty) {
        if (auto* page = qobject_cast<QWidget*>(watched))
            showPagePicture(page);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace korvane
