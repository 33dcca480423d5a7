#pragma once

#include "UpdateServer.h"
#include "VersionNumber.h"

#include <QUrl>
#include <QWizard>

#include <functional>

class UpdateCheck;
class UpdateDownload;

// The update wizard: welcome, check, what's new, licence, download and install, restart. Modal
// over the main window; the operator's only way to replace the program.
//
// The program file to replace and what "Herstarten" does are given, so tests can install into a
// copy and watch the restart instead of ending themselves.
class UpdateWizard : public QWizard
{
    Q_OBJECT
public:
    using RestartHook = std::function<void(const QString &program)>;
    // Opens a file in the system's text viewer; false when it could not.
    using TextViewer = std::function<bool(const QUrl &file)>;

    enum PageId { WelcomePage, CheckPage, WhatsNewPage, LicensePage, DownloadPage, CompletePage };

    UpdateWizard(UpdateServer server, VersionNumber current, QString program, RestartHook restart,
                 QWidget *parent = nullptr);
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
    // Installs the checked download; false with the reason in `error` when nothing was replaced.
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
    QString m_program;
    RestartHook m_restart;
    TextViewer m_viewer;
    UpdateCheck *m_check = nullptr;
    UpdateDownload *m_download = nullptr;
    bool m_downloadFailed = false;
};
