// Renders the hand-drawn XPM icon as a PNG of a given size for the desktop's icon theme; larger
// sizes repeat pixels so the drawing stays the same.
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: render_icon INPUT.xpm OUTPUT.png SIZE\n");
    return 2;
  }
  const QImage drawing(QString::fromLocal8Bit(argv[1]));
  const int size = std::atoi(argv[3]);
  if (drawing.isNull() || size <= 0) {
    std::fprintf(stderr, "render_icon: cannot read %s\n", argv[1]);
    return 1;
  }
  const QImage icon = drawing.convertToFormat(QImage::Format_ARGB32)
                          .scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  if (!icon.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "render_icon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
