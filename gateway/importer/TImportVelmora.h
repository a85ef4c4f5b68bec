#pragma once

#include <QDialog>
#include <memory>

#include "GatewayTexts.h"

namespace Ui {
class TImportVelmora;
}

namespace korvane {

// The import dialog: which of the two registry roots hold the other product's settings, and which of them
// to import. Enter cancels, since cancelling is the button pressed by default.
class TImportVelmora : public QDialog {
    Q_OBJECT

public:
    explicit TImportVelmora(const TextLookup& texts, QWidget* parent = nullptr);
    ~TImportVelmora() override;

    // A root's box can be ticked only when that root holds settings; both start unticked.
    void FormCreate(bool currentUserHasSettings, bool localMachineHasSettings);
    bool currentUserChecked() const;
    bool localMachineChecked() const;

public slots:
    // Either box: Import is possible once a box is ticked.
    void CheckBox1Click();

private:
    std::unique_ptr<Ui::TImportVelmora> ui_;
};

}  // namespace korvane
