// Setup program entry.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Setup");
    QLabel w("Setup");
    w.setWindowTitle("Setup");
    w.resize(400, 200);
    w.show();
    return app.exec();
}
