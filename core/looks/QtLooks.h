#pragma once

#include <QIcon>
#include <QObject>
#include <optional>

#include "Looks.h"
#include "SkinEngine.h"
#include "ToolbarImages.h"

class QAbstractButton;
class QAbstractItemView;
class QModelIndex;
class QWidget;

namespace korvane {

// The looks of the main window: the skin chosen on the settings page and the pictures of its tool bars,
// menus, tabs, lists and language button, put on the controls by their names. Controls whose picture
// changes with their state keep its index themselves: a page in its "imageIndex" property, a row of the
// account and address lists in data role Qt::UserRole + 1 of its first column; their pictures follow.
class QtLooks final : public QObject, public Looks {
    Q_OBJECT

public:
    QtLooks(SkinEngine& engine, PictureSource& pictures) : engine_(engine), pictures_(pictures) {}

    void bind(QWidget& mainWindow);

    // Item 0 of the skin choice is the main look, items 1 to 5 the additional looks 0 to 4; with no item
    // chosen (-1) the engine is asked for additional look -2, which switches nothing.
    void applySkin(int item) override;
    // Loads the pictures and their disabled copies and puts them on the window's controls. A missing
    // picture is thrown once the rest could not be loaded.
    void loadToolbarImages() override;

    // Shows picture `index` on `button`: the window texts' hook for the timer button, which may come
    // before the pictures are loaded (the button keeps its index and gets the picture with them).
    void setImageIndex(QAbstractButton* button, int index);
    // Draws the main window anew (after its texts changed).
    void redraw();

    bool loaded() const { return images_.has_value(); }
    QIcon icon(int index) const { return images_ ? images_->icon(index) : QIcon(); }
    const std::optional<ToolbarImages>& images() const { return images_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void putPictures();
    // Puts on rows `first` to `last` of the list the pictures whose indexes they keep.
    void showRowPictures(QAbstractItemView& list, const QModelIndex& parent, int first, int last);
    void showPagePicture(QWidget* page);

    SkinEngine& engine_;
    PictureSource& pictures_;
    QWidget* window_ = nullptr;
    std::optional<ToolbarImages> images_;
};

}  // namespace korvane
