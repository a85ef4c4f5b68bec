#pragma once

#include <QObject>

#include "GatewayTexts.h"
#include "VelmoraImport.h"

class QWidget;

namespace korvane {

// The Import button of the gateway page, bound to the import over the page's editor, with the import
// dialog shown modally over the main window.
class QtVelmoraImport final : public QObject, public ImportDialog {
public:
    // Throws std::logic_error when the window has no button `cmdVelmora_Import`.
    QtVelmoraImport(QWidget& window, VelmoraPage& page, TextLookup texts);

    std::optional<ImportChoice> choose(bool currentUserHasSettings, bool localMachineHasSettings) override;

    VelmoraImport& import() { return import_; }

private:
    QWidget& window_;
    VelmoraPage& page_;
    TextLookup texts_;
    VelmoraImport import_;
};

}  // namespace korvane
