#pragma once

#include <QWidget>

#include <functional>

namespace quorl
{

// A symbol shown on its own, such as the folder or drive at the start of a settings row. Its colour is derived
// from the palette in force each time it paints, so that it follows every switch of the appearance or the
// accent, however long before the switch it was made.
class SymbolLabel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString symbol READ symbol)
public:
    using Ink = std::function<QColor(const QPalette &)>;

    explicit SymbolLabel(QWidget *parent = nullptr);

    // The symbol, the ink it is drawn in, its size and the width of its column (the size when 0).
    void setSymbol(const QString &name, Ink ink, int size = 16, int width = 0);

    const QString &symbol() const { return m_symbol; }

    int symbolSize() const { return m_size; }

    // The colour the symbol is drawn in with the present palette.
    QColor ink() const;

    QSize sizeHint() const override;

    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    Ink m_ink;
    int m_size = 16;
    int m_width = 16;
};

} // namespace quorl
