#include "UpdateWizard.h"

#include "UpdateCheck.h"
#include "UpdateDownload.h"
#include "UpdateError.h"
#include "UpdateLog.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QVBoxLayout>

// The wizard's Dutch texts.
namespace Dutch {
const QString Welcome =
    QStringLiteral("Druk start om te beginnen met controleren voor applicatie updates ...");
const QString StartButton = QStringLiteral("Start");
const QString NextButton = QStringLiteral("Volgende");
const QString ExitButton = QStringLiteral("Verlaten");
const QString RestartButton = QStringLiteral("Herstarten");
const QString CancelButton = QStringLiteral("Annuleren");
const QString FailedDownload = QStringLiteral("Failed to download updates");
const QString GetUpdateButton = QStringLiteral("Update");
const QString NewVersionFound = QStringLiteral("Nieuwe version gevonden");
const QString NewVersion = QStringLiteral("Nieuwe versie");
const QString NoNewVersionAvail = QStringLiteral("Geen nieuwe versie beschikbaar.");
const QString NewVersionAvail = QStringLiteral("Nieuwe versie beschikbaar.");
const QString CurrentVersion = QStringLiteral("Huidige versie");
const QString NoFilesFound = QStringLiteral("Geen bestanden gevonden voor update");
const QString NoUpdateOnServer = QStringLiteral("geen update gevonden op server ...");
const QString CannotConnect =
    QStringLiteral("Er kan geen verbinding met de update server tot stand gebracht worden of");
const QString WhatsNew = QStringLiteral("Nieuw in update");
const QString License = QStringLiteral("Licentie overeenkomst");
const QString AcceptLicense = QStringLiteral("Ik aanvaard");
const QString NotAcceptLicense = QStringLiteral("Ik aanvaard niet");
const QString DownloadingFiles = QStringLiteral("Downloaden bestanden");
const QString CurrentProgress = QStringLiteral("Vooruitgang huidig bestand");
const QString TotalProgress = QStringLiteral("Totale vooruitgang");
const QString UpdateComplete = QStringLiteral("Update volledig ...");
const QString RestartInfo = QStringLiteral("Druk Herstarten om de nieuwe versie te starten.");
const QString WhatsNewPopup = QStringLiteral("Bekijken in kladblok");
const QString LicensePopup = QStringLiteral("Bekijken in kladblok");
const QString InstallFailed =
    QStringLiteral("De update is gedownload maar kon niet worden geïnstalleerd: %1");
} // namespace Dutch

namespace {

using namespace Dutch;

QLabel *addText(QVBoxLayout *layout, const QString &name, const QString &text = QString())
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setWordWrap(true);
    layout->addWidget(label);
    return label;
}

QPlainTextEdit *addReadOnlyText(QVBoxLayout *layout, const QString &name)
{
    auto *edit = new QPlainTextEdit;
    edit->setObjectName(name);
    edit->setReadOnly(true);
    layout->addWidget(edit, 1);
    return edit;
}

// Progress bars count bytes in kilobytes: an int holds the size of any program that way.
int kilobytes(qint64 bytes)
{
    return static_cast<int>(qMin<qint64>(bytes / 1024, INT_MAX));
}

// A page of this wizard: its heading on top, in the wizard's own font (QWizard's title would
// derive a point size from it, which a pixel-sized font does not have).
class UpdatePage : public QWizardPage
{
protected:
    UpdateWizard *owner() const { return static_cast<UpdateWizard *>(wizard()); }
    QVBoxLayout *createLayout(const QString &heading = QString())
    {
        auto *layout = new QVBoxLayout(this);
        m_heading = addText(layout, QStringLiteral("PageTitle"), heading);
        m_heading->setVisible(!heading.isEmpty());
        m_heading->setContentsMargins(0, 0, 0, 8);
        return layout;
    }
    void setHeading(const QString &heading)
    {
        m_heading->setText(heading);
        m_heading->setVisible(!heading.isEmpty());
    }
    // A button under the page's text that shows that text in the system's text viewer.
    void addViewerButton(QVBoxLayout *layout, const QString &name, const QString &caption,
                         const QPlainTextEdit *text)
    {
        auto *button = new QPushButton(caption);
        button->setObjectName(name);
        connect(button, &QPushButton::clicked, this,
                [this, text] { owner()->ShowInTextViewer(text->toPlainText()); });
        layout->addWidget(button, 0, Qt::AlignLeft);
    }

private:
    QLabel *m_heading = nullptr;
};

// The pages up to the download name their Next button "Update" when the download comes next.
QString nextCaption(const UpdateWizard *wizard, int page)
{
    return wizard->NextAfter(page) == UpdateWizard::DownloadPage ? GetUpdateButton : NextButton;
}

class WelcomeWizardPage : public UpdatePage
{
public:
    WelcomeWizardPage()
    {
        setObjectName(QStringLiteral("WelcomePage"));
        addText(createLayout(), QStringLiteral("WelcomeText"), Welcome);
        setButtonText(QWizard::NextButton, StartButton);
    }
};

class CheckWizardPage : public UpdatePage
{
public:
    CheckWizardPage()
    {
        setObjectName(QStringLiteral("CheckPage"));
        auto *layout = createLayout();
        m_text = addText(layout, QStringLiteral("CheckText"));
        m_busy = new QProgressBar;
        m_busy->setObjectName(QStringLiteral("CheckBusy"));
        m_busy->setRange(0, 0);
        m_busy->setTextVisible(false);
        layout->addWidget(m_busy);
        layout->addStretch(1);
    }

    void initializePage() override
    {
        UpdateWizard *w = owner();
        setHeading(QString());
        m_text->clear();
        m_busy->show();
        w->StartCheck();
        connect(w, &UpdateWizard::CheckFinished, this, &CheckWizardPage::showResult,
                Qt::UniqueConnection);
    }

    bool isComplete() const override
    {
        const UpdateCheck *check = owner()->Check();
        return check && check->Result() != UpdateCheck::Outcome::Running;
    }

private:
    void showResult()
    {
        UpdateWizard *w = owner();
        const UpdateCheck &check = *w->Check();
        m_busy->hide();
        const QString current = QStringLiteral("%1: %2").arg(CurrentVersion, check.Current().Text());
        switch (check.Result()) {
        case UpdateCheck::Outcome::NewerVersion: {
            setHeading(NewVersionFound);
            QString newer = QStringLiteral("%1: %2").arg(NewVersion, check.Info().version.Text());
            if (check.Info().date.isValid())
                newer += QLatin1Char(' ') + check.Info().date.toString(QStringLiteral("dd/MM/yyyy"));
            if (check.Info().time.isValid())
                newer += QLatin1Char(' ') + check.Info().time.toString(QStringLiteral("hh:mm"));
            QString text =
                NewVersionAvail + QStringLiteral("\n\n") + current + QLatin1Char('\n') + newer;
            // What stops the update is said now, not after a download.
            if (!w->Plan().blocked.isEmpty())
                text += QStringLiteral("\n\n") + w->Plan().blocked;
            m_text->setText(text);
            break;
        }
        case UpdateCheck::Outcome::NoNewerVersion:
            m_text->setText(NoNewVersionAvail + QStringLiteral("\n\n") + current);
            break;
        case UpdateCheck::Outcome::NoFilesFound:
            m_text->setText(NoFilesFound + QStringLiteral("\n\n") + current);
            break;
        case UpdateCheck::Outcome::CannotConnect:
            m_text->setText(CannotConnect + QLatin1Char('\n') + NoUpdateOnServer);
            break;
        case UpdateCheck::Outcome::NoUpdateOnServer:
        case UpdateCheck::Outcome::Running:
            m_text->setText(NoUpdateOnServer);
            break;
        }
        setButtonText(QWizard::NextButton, nextCaption(w, UpdateWizard::CheckPage));
        setFinalPage(w->NextAfter(UpdateWizard::CheckPage) == -1);
        emit completeChanged();
    }

    QLabel *m_text = nullptr;
    QProgressBar *m_busy = nullptr;
};

class WhatsNewWizardPage : public UpdatePage
{
public:
    WhatsNewWizardPage()
    {
        setObjectName(QStringLiteral("WhatsNewPage"));
        auto *layout = createLayout(WhatsNew);
        m_text = addReadOnlyText(layout, QStringLiteral("WhatsNewText"));
        addViewerButton(layout, QStringLiteral("WhatsNewPopup"), WhatsNewPopup, m_text);
    }

    void initializePage() override
    {
        m_text->setPlainText(owner()->Check()->Info().whatsNew);
        setButtonText(QWizard::NextButton, nextCaption(owner(), UpdateWizard::WhatsNewPage));
    }

private:
    QPlainTextEdit *m_text = nullptr;
};

class LicenseWizardPage : public UpdatePage
{
public:
    LicenseWizardPage()
    {
        setObjectName(QStringLiteral("LicensePage"));
        auto *layout = createLayout(License);
        m_text = addReadOnlyText(layout, QStringLiteral("LicenseText"));
        addViewerButton(layout, QStringLiteral("LicensePopup"), LicensePopup, m_text);
        m_accept = new QRadioButton(AcceptLicense);
        m_accept->setObjectName(QStringLiteral("AcceptLicense"));
        auto *notAccept = new QRadioButton(NotAcceptLicense);
        notAccept->setObjectName(QStringLiteral("NotAcceptLicense"));
        notAccept->setChecked(true);
        auto *group = new QButtonGroup(this);
        group->addButton(m_accept);
        group->addButton(notAccept);
        layout->addWidget(m_accept);
        layout->addWidget(notAccept);
        connect(m_accept, &QRadioButton::toggled, this, &QWizardPage::completeChanged);
    }

    void initializePage() override
    {
        m_text->setPlainText(owner()->Check()->Info().license);
        setButtonText(QWizard::NextButton, nextCaption(owner(), UpdateWizard::LicensePage));
    }

    bool isComplete() const override { return m_accept->isChecked(); }

private:
    QPlainTextEdit *m_text = nullptr;
    QRadioButton *m_accept = nullptr;
};

class DownloadWizardPage : public UpdatePage
{
public:
    DownloadWizardPage()
    {
        setObjectName(QStringLiteral("DownloadPage"));
        auto *layout = createLayout(DownloadingFiles);
        addText(layout, QStringLiteral("CurrentProgressText"), CurrentProgress);
        m_current = addBar(layout, QStringLiteral("CurrentProgress"));
        addText(layout, QStringLiteral("TotalProgressText"), TotalProgress);
        m_total = addBar(layout, QStringLiteral("TotalProgress"));
        m_result = addText(layout, QStringLiteral("DownloadText"));
        layout->addStretch(1);
    }

    void initializePage() override
    {
        UpdateWizard *w = owner();
        m_done = false;
        m_result->clear();
        m_current->setValue(0);
        m_total->setValue(0);
        connect(w, &UpdateWizard::DownloadFinished, this, &DownloadWizardPage::finished,
                Qt::UniqueConnection);
        w->StartDownload();
        connect(w->Download(), &UpdateDownload::Progress, this, [this](qint64 done, qint64 total) {
            // One file: the file's progress is the whole progress.
            for (QProgressBar *bar : {m_current, m_total}) {
                bar->setMaximum(kilobytes(total));
                bar->setValue(kilobytes(done));
            }
        });
    }

    bool isComplete() const override { return m_done; }

private:
    static QProgressBar *addBar(QVBoxLayout *layout, const QString &name)
    {
        auto *bar = new QProgressBar;
        bar->setObjectName(name);
        bar->setRange(0, 1);
        bar->setValue(0);
        layout->addWidget(bar);
        return bar;
    }

    void finished(bool ok)
    {
        m_done = true;
        if (ok) {
            emit completeChanged();
            owner()->next();
            return;
        }
        // Nothing was installed: the operator can only leave.
        m_result->setText(FailedDownload);
        setFinalPage(true);
        emit completeChanged();
    }

    QProgressBar *m_current = nullptr;
    QProgressBar *m_total = nullptr;
    QLabel *m_result = nullptr;
    bool m_done = false;
};

class CompleteWizardPage : public UpdatePage
{
public:
    CompleteWizardPage()
    {
        setObjectName(QStringLiteral("CompletePage"));
        m_text = addText(createLayout(UpdateComplete), QStringLiteral("RestartText"), RestartInfo);
        setButtonText(QWizard::FinishButton, RestartButton);
    }

    // "Herstarten" installed nothing: the program stays as it was and can only be left.
    void ShowInstallError(const QString &error)
    {
        setHeading(QString());
        m_text->setText(InstallFailed.arg(error));
        setButtonText(QWizard::FinishButton, ExitButton);
    }

private:
    QLabel *m_text = nullptr;
};

} // namespace

UpdateWizard::UpdateWizard(UpdateServer server, VersionNumber current, UpdateTarget target,
                           RestartHook restart, QWidget *parent)
    : QWizard(parent), m_server(std::move(server)), m_current(current), m_target(std::move(target)),
      m_restart(std::move(restart)),
      m_viewer([](const QUrl &file) { return QDesktopServices::openUrl(file); })
{
    setObjectName(QStringLiteral("WebUpdateWizard1"));
    // The information file that names a download this platform can install.
    m_server.infoPath = UpdateInfoPath(m_target.platform);
    setWindowTitle(QStringLiteral("DRAV Tavrel"));
    QFont font;
    font.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(12);
    font.setBold(true);
    setFont(font);
    setModal(true);

    setPage(WelcomePage, new WelcomeWizardPage);
    setPage(CheckPage, new CheckWizardPage);
    setPage(WhatsNewPage, new WhatsNewWizardPage);
    setPage(LicensePage, new LicenseWizardPage);
    setPage(DownloadPage, new DownloadWizardPage);
    setPage(CompletePage, new CompleteWizardPage);

    // No way back: a check or a download is not undone by stepping back.
    setButtonLayout(
        {QWizard::Stretch, QWizard::NextButton, QWizard::FinishButton, QWizard::CancelButton});
    setOption(QWizard::NoCancelButtonOnLastPage);
    setButtonText(QWizard::NextButton, Dutch::NextButton);
    setButtonText(QWizard::FinishButton, Dutch::ExitButton);
    setButtonText(QWizard::CancelButton, Dutch::CancelButton);
}

UpdateWizard::~UpdateWizard() = default;

int UpdateWizard::nextId() const
{
    return NextAfter(currentId());
}

int UpdateWizard::NextAfter(int page) const
{
    // While the check or the download runs, Next stays in view (disabled): the wizard is not
    // at its end yet.
    const bool checking = !m_check || m_check->Result() == UpdateCheck::Outcome::Running;
    const UpdateInfo *info = !checking && m_check->Result() == UpdateCheck::Outcome::NewerVersion
                                 ? &m_check->Info()
                                 : nullptr;
    switch (page) {
    case WelcomePage:
        return CheckPage;
    case CheckPage:
        if (checking)
            return DownloadPage;
        if (!info || !m_plan.blocked.isEmpty())
            return -1;
        if (!info->whatsNew.isEmpty())
            return WhatsNewPage;
        return info->license.isEmpty() ? DownloadPage : LicensePage;
    case WhatsNewPage:
        return info && !info->license.isEmpty() ? LicensePage : DownloadPage;
    case LicensePage:
        return DownloadPage;
    case DownloadPage:
        return m_downloadFailed ? -1 : CompletePage;
    default:
        return -1;
    }
}

void UpdateWizard::accept()
{
    if (currentId() == CompletePage && !m_installFailed) {
        QString error;
        if (!Install(error)) {
            m_installFailed = true;
            static_cast<CompleteWizardPage *>(page(CompletePage))->ShowInstallError(error);
            return;
        }
        if (m_restart)
            m_restart(m_startAfter);
    }
    QWizard::accept();
}

void UpdateWizard::StartCheck()
{
    delete m_check;
    m_check = new UpdateCheck(m_server, m_current, this);
    connect(m_check, &UpdateCheck::Finished, this, [this](bool newerVersion) {
        m_plan = InstallPlan();
        if (newerVersion)
            m_plan = PlanInstall(m_target.platform, m_target.program, m_check->Info().size,
                                 ReadInstallFolders(m_target.program, QDir::tempPath()));
        emit CheckFinished();
    });
    m_check->Start();
}

void UpdateWizard::StartDownload()
{
    delete m_download;
    m_downloadFailed = false;
    m_download = new UpdateDownload(m_server, m_check->Info(), m_plan.format, this);
    connect(m_download, &UpdateDownload::Finished, this, [this](bool ok) {
        m_downloadFailed = !ok;
        emit DownloadFinished(ok);
    });
    m_download->Start();
}

bool UpdateWizard::Install(QString &error)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restoreCursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    try {
        m_startAfter =
            InstallDownload(m_target, m_plan.route, m_download->FilePath(), m_check->Info().sha256);
    } catch (const UpdateError &e) {
        AppendUpdateLog(m_server.logFile, QStringLiteral("Installeren mislukt: %1").arg(e.message()));
        error = e.message();
        return false;
    }
    if (m_plan.route == InstallRoute::RunInstaller)
        m_download->Keep();
    return true;
}

void UpdateWizard::ShowInTextViewer(const QString &text)
{
    // A child of the wizard: the viewer may read the file any time until the wizard closes.
    auto *file = new QTemporaryFile(QDir::temp().filePath(QStringLiteral("Tavrel-XXXXXX.txt")), this);
    // The byte order mark makes Notepad read UTF-8 (accents); older Notepads need CRLF lines.
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + lines.toUtf8();
    bool written = file->open() && file->write(bytes) == bytes.size() && file->flush();
    if (written) {
        file->close();
        written = m_viewer && m_viewer(QUrl::fromLocalFile(file->fileName()));
    } else {
        delete file;
    }
    if (!written)
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("De tekst kan niet in kladblok getoond worden."));
}
