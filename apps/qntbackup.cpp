// QntBackup program entry.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("QntBackup");
    QLabel w("QntBackup");
    w.setWindowTitle("QntBackup");
    w.resize(400, 200);
    w.show();
    return app.exec();
}
