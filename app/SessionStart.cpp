/*
 * Opens the working session for the data folder and shows a notification for each failure. A
 * session is returned only when the folder was found and claimed. When another running instance
 * holds the folder, *endProgram is set. A folder that cannot be found, or a claim that fails,
 * returns null and the program goes on without a recovery copy. StartDialogs opens its dialogs
 * without a parent window.
 */
#include "SessionStart.h"

#include "DataFolder.h"
#include "StoreError.h"
#include "UnNotification.h"
#include "UnNumericInput.h"

#include <QDir>

namespace {

constexpr int kNotice = 11;

} // namespace

std::unique_ptr<WorkingSession> OpenWorkingSession(Dialogs &dialogs, bool *endProgram)
{
    *endProgram = false;
    QString folder;
    try {
        // A StoreError here means there is no folder to claim, so no session is built.
        folder = WorkingDataFolder();
    } catch (const StoreError &e) {
        dialogs.ShowNotification(QStringLiteral("Gegevens"),
                                 e.message() + QStringLiteral(" Tavrel werkt zonder herstelkopie "
                                                              "van de gegevens."),
                                 kNotice, false);
        return nullptr;
    }

    // The session exists before its claim; ClaimFolder decides whether it is returned or dropped.
    auto session = std::make_unique<WorkingSession>(folder);
    switch (session->ClaimFolder()) {
    case WorkingSession::Claim::Claimed:
        return session;
    // Only this case sets *endProgram; every other failure lets the program continue.
    case WorkingSession::Claim::InUse:
        dialogs.ShowNotification(
            QStringLiteral("Tavrel is al gestart"),
            QStringLiteral("Er werkt al een Tavrel met de gegevens in \"%1\". Deze tweede "
                           "Tavrel wordt afgesloten; werk verder in het venster dat al open is.")
                .arg(QDir::toNativeSeparators(folder)),
            kNotice, false);
        *endProgram = true;
        return nullptr;
    case WorkingSession::Claim::Failed:
        // Falls through to the notification below, which uses the session's ClaimError text.
        break;
    }
    dialogs.ShowNotification(QStringLiteral("Gegevens"),
                             session->ClaimError() +
                                 QStringLiteral(" Tavrel werkt zonder herstelkopie van de "
                                                "gegevens."),
                             kNotice, false);
    return nullptr;
}

int StartDialogs::ShowNotification(const QString &Header, const QString &Tekst, int ButtonType,
                                   bool ErrorSound)
{
    return TFrmNotification::Execute(nullptr, Header, Tekst, ButtonType, ErrorSound);
}

TNumericInPutResult StartDialogs::ShowNumericInput(const QString &DefaultText, bool MaskInput,
                                                   bool CurrencyInput, const QString &Header)
{
    return TFrmNumericInput::Execute(nullptr, DefaultText, MaskInput, CurrencyInput, Header);
}
