#include "app/Windows.h"
#include "app/uMain.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ветрослов"));
    platform::setUpApplication(app);

    QtDialogs dialogs;
    createApplicationWindows(dialogs);
    MainForm->show();
    const int result = QApplication::exec();
    destroyApplicationWindows();
    return result;
}
