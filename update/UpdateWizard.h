#pragma once

#include "UpdateInstall.h"
#include "UpdateServer.h"
#include "VersionNumber.h"

#include <QUrl>
#include <QWizard>

#include <functional>

class UpdateCheck;
class UpdateDownload;

// The update wizard: welcome, check, what's new, licence, download, and install on "Herstarten".
// Modal over the main window; the operator's only way to replace the program. Nothing is
// installed before "Herstarten", so closing the wizard on any page leaves the program whole.
//
// The program file to replace, its platform and what "Herstarten" does are given, so tests can
// install into a copy and watch the restart instead of ending themselves.
class UpdateWizard : public QWizard
{
    Q_OBJECT
public:
    // Called after "Herstarten" installed the update: the window starts `program` (none when an
    // installer starts the new version itself) and ends as a close does.
    using RestartHook = std::function<void(const QString &program)>;
    // Opens a file in the system's text viewer; false when it could not.
    using TextViewer = std::function<bool(const QUrl &file)>;

    enum PageId { WelcomePage, CheckPage, WhatsNewPage, LicensePage, DownloadPage, CompletePage };

    UpdateWizard(UpdateServer server, VersionNumber current, UpdateTarget target,
                 RestartHook restart, QWidget *parent = nullptr);
    ~UpdateWizard() override;

    int nextId() const override;
    // The page that follows `page` as far as the check and the download have come.
    int NextAfter(int page) const;
    void accept() override;

    // For the pages.
    void StartCheck();
    UpdateCheck *Check() const { return m_check; }
    void StartDownload();
    UpdateDownload *Download() const { return m_download; }
    // How the update would be installed; read when the check found a newer version.
    const InstallPlan &Plan() const { return m_plan; }
    // Installs the checked download; false with the reason in `error` when nothing was installed.
    bool Install(QString &error);

    // What "Bekijken in kladblok" uses; the system's viewer unless a test records the call.
    void SetTextViewer(TextViewer viewer) { m_viewer = std::move(viewer); }
    // Writes `text` to a temporary .txt file, which lives as long as the wizard, and opens it.
    void ShowInTextViewer(const QString &text);

signals:
    void CheckFinished();
    void DownloadFinished(bool ok);

private:
    UpdateServer m_server;
    VersionNumber m_current;
    UpdateTarget m_target;
    InstallPlan m_plan;
    QString m_startAfter; // what the restart starts, once installed
    bool m_installFailed = false;
    RestartHook m_restart;
    TextViewer m_viewer;
    UpdateCheck *m_check = nullptr;
    UpdateDownload *m_download = nullptr;
    bool m_downloadFailed = false;
};
