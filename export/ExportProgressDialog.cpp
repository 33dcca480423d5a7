/*
 * Drives a QProgressDialog from the ExportProgress calls: Begin shows it, each Step updates the
 * label and bar and reports whether cancel was pressed, and End hides it.
 */
#include "ExportProgressDialog.h"

#include <QCoreApplication>

namespace {

QString statusText(int done, int total)
{
    return QStringLiteral("Exporteren... (%1/%2)").arg(done).arg(total);
}

} // namespace

ExportProgressDialog::ExportProgressDialog(QWidget *parent) : QProgressDialog(parent)
{
    setObjectName(QStringLiteral("ExportProgress"));
    setWindowTitle(QStringLiteral("Exporteren"));
    setCancelButtonText(QStringLiteral("Annuleren"));
    setWindowModality(Qt::ApplicationModal);
    // Shown and closed by Begin and End, not by the dialog's own timing.
    setAutoClose(false);
    setAutoReset(false);
    setMinimumDuration(0);
    setMinimumWidth(360);
}

void ExportProgressDialog::Begin(int total)
{
    // The maximum is at least 1, because a range of 0 to 0 makes QProgressDialog show a busy
    // indicator instead of a bar, as an empty export would.
    setRange(0, qMax(total, 1));
    setValue(0);
    setLabelText(statusText(0, total));
    show();
    QCoreApplication::processEvents();
}

bool ExportProgressDialog::Step(int done, int total)
{
    setLabelText(statusText(done, total));
    setValue(done);
    // Processing events here lets the bar repaint and lets a cancel click set wasCanceled while
    // the export's loop runs.
    QCoreApplication::processEvents();
    return !wasCanceled();
}

void ExportProgressDialog::End(const QString &status)
{
    if (!status.isEmpty()) {
        setValue(maximum());
        setLabelText(status);
    }
    hide();
}
