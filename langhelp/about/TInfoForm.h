#pragma once

#include <QDialog>
#include <filesystem>
#include <memory>
#include <string>

#include "Opener.h"
#include "SiteConfig.h"

namespace Ui {
class TInfoForm;
}

namespace korvane {

// The about box: the program and its version, the two products it rests on with their credits, their
// readme and licence, three web links and the help command. It takes the size its texts need, at least
// its stored one, so no font or language cuts a line.
class TInfoForm : public QDialog {
    Q_OBJECT

public:
    TInfoForm(const AboutAddresses& addresses, const std::filesystem::path& programFolder, Opener& opener,
              QWidget* parent = nullptr);
    ~TInfoForm() override;

    Ui::TInfoForm& ui() { return *ui_; }

    void BitBtn2Click();  // the pull tool's readme
    void BitBtn3Click();  // the licence
    void Label6Click(const QObject* label);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void openDocument(const char* fileName, const std::string& bytes);

    std::unique_ptr<Ui::TInfoForm> ui_;
    std::filesystem::path programFolder_;
    Opener& opener_;
};

}  // namespace korvane
