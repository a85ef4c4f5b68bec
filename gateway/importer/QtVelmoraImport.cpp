/*
 * Connects the gateway page's Import button to VelmoraImport and acts as that import's dialog. The
 * import calls choose, which shows TImportVelmora modally and reports the two checked boxes, or
 * nothing when the dialog is cancelled.
 */
#include "QtVelmoraImport.h"

#include <QAbstractButton>
#include <stdexcept>

#include "TImportVelmora.h"

namespace korvane {

QtVelmoraImport::QtVelmoraImport(QWidget& window, VelmoraPage& page, TextLookup texts)
    : window_(window), page_(page), texts_(std::move(texts)), import_(page, *this, DefaultImportFolder) {
    // The button is found by its object name, so renaming it in the form makes this constructor
    // throw.
    auto* button = window.findChild<QAbstractButton*>("cmdVelmora_Import");
    if (button == nullptr)
        throw std::logic_error("the gateway page lacks the button cmdVelmora_Import");
    connect(button, &QAbstractButton::clicked, this,
            [this] { page_.Handle([this] { import_.cmdVelmora_ImportClick(); }); });
}

std::optional<ImportChoice> QtVelmoraImport::choose(bool currentUserHasSettings,
                                                    bool localMachineHasSettings) {
    TImportVelmora dialog(texts_, &window_);
    dialog.FormCreate(currentUserHasSettings, localMachineHasSettings);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return ImportChoice{dialog.currentUserChecked(), dialog.localMachineChecked()};
}

}  // namespace korvane
