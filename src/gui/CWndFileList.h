#pragma once

#include <QFrame>
#include <QString>

namespace varnow::gui {

// The package path field: shows the chosen package's path, shortened in the middle when it
// does not fit. The package is read when it is written, not when it is chosen.
class CWndFileList : public QFrame {
public:
    explicit CWndFileList(QWidget* parent);

    void SetPackagePath(const QString& path);
    QString packagePath() const;
    // What the field shows for its current width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_path;
};

}  // namespace varnow::gui
