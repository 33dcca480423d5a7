#pragma once

// Qt's own texts (file dialogs, standard buttons, context menus of text boxes) in Dutch, like
// the rest of the program. Without the translation files installed they stay English; nothing
// fails. Needs the application object.
void InstallDutchQtTexts();
