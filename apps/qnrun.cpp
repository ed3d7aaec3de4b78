// QnRun program entry.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("QnRun");
    QLabel w("QnRun");
    w.setWindowTitle("QnRun");
    w.resize(400, 200);
    w.show();
    return app.exec();
}
