#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QWidget;

namespace tuvrak {

// Local files dragged onto a widget, taken as logs to open; web links and other drops are refused.
// take decides at the drop whether the files are opened (true) or the drop is refused.
class LogDrops : public QObject {
    Q_OBJECT

public:
    LogDrops(QWidget& target, std::function<bool(const QStringList& paths)> take);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool(const QStringList&)> take_;
};

}  // namespace tuvrak
