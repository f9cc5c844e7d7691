// A window of another program that drags the files named on its command line as file URLs, as a file
// manager does: press the mouse in it and move. Built by the manual scripts that need a drag from outside.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

class Source : public QWidget
{
public:
    explicit Source(QList<QUrl> urls)
        : m_urls(std::move(urls))
    {
        setWindowTitle(QStringLiteral("drag-source"));
        resize(160, 120);
    }

protected:
    void mousePressEvent(QMouseEvent *) override { m_pressed = true; }

    void mouseMoveEvent(QMouseEvent *) override
    {
        if (!m_pressed)
            return;
        m_pressed = false;
        auto *data = new QMimeData;
        data->setUrls(m_urls);
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        qInfo("drop %s", action == Qt::CopyAction ? "accepted" : "refused");
    }

private:
    QList<QUrl> m_urls;
    bool m_pressed = false;
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QList<QUrl> urls;
    for (const QString &path : app.arguments().mid(1))
        urls.append(QUrl::fromLocalFile(path));
    Source source(urls);
    source.move(0, 0);
    source.show();
    return app.exec();
}
