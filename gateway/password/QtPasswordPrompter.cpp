/*
 * Asks for an account password in a TfrmPassword that is shown modeless to the event loop, so ask
 * returns at once and the answer callback runs later from the dialog's finished signal.
 */
#include "QtPasswordPrompter.h"

#include <optional>
#include <utility>

namespace korvane {

QtPasswordPrompter::QtPasswordPrompter(TextLookup texts, std::chrono::milliseconds closeAfter)
    : texts_(std::move(texts)), closeAfter_(closeAfter) {}

void QtPasswordPrompter::ask(const PasswordRequest& request, Answer answer) {
    auto* form = new TfrmPassword(texts_, closeAfter_);
    form->showAccount(request.account, request.server, request.user);
    // The password is read only on Accept, so a cancel or a timeout answers with no value; the
    // field is wiped before the form is deleted later.
    QObject::connect(form, &QDialog::finished, form, [form, answer = std::move(answer)](int result) {
        std::optional<std::string> password;
        if (result == QDialog::Accepted)
            password = form->password();
        form->clearPassword();
        form->deleteLater();
        answer(std::move(password));
    });
    form->setModal(true);
    form->show();
}

}  // namespace korvane
