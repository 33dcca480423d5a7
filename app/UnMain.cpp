#include "UnMain.h"

TFrmTavrel::TFrmTavrel(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmTavrel"));
    FormCreate();
}

void TFrmTavrel::FormCreate()
{
    setWindowTitle(QStringLiteral("DRAV Tavrel"));
    setStyleSheet(QStringLiteral("TFrmTavrel { background: white; }"));
}
