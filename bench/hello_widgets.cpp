// The floor of the start-up benchmark: a Qt Widgets hello world.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QLabel label(QStringLiteral("Hello world"));
  label.show();
  return application.exec();
}
