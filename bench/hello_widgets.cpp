// The floor of the start-up benchmark: a Qt Widgets hello world; its window is
// width x height pixels when they are given ("hello_widgets 1024 720").
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QLabel label(QStringLiteral("Hello world"));
  if (argc == 3) label.resize(QString::fromLocal8Bit(argv[1]).toInt(), QString::fromLocal8Bit(argv[2]).toInt());
  label.show();
  return application.exec();
}
