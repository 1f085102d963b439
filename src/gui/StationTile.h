#pragma once

#include <QFrame>
#include <functional>

#include "UiText.h"
#include "station/StationTiles.h"

namespace varnow::gui {

// One socket's tile, readable from across the bench: its label, the board's id, the step and
// its bar with the seconds so far while it is written; then PASS, FAIL or SKIPPED in large
// text with a colour and a symbol, and a failure's reason; empty once the board is pulled.
// A double click names the socket.
class StationTile : public QFrame {
public:
    StationTile(const UiText& ui, std::function<void(const std::string& socket)> rename,
                QWidget* parent = nullptr);

    // Shows the tile as it is now; `nowMs`: the clock its start time is on.
    void Show(const SocketTile& tile, std::uint64_t nowMs);
    QSize sizeHint() const override { return {240, 170}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString StepText(const std::string& step) const;

    const UiText& m_ui;
    std::function<void(const std::string&)> m_rename;
    SocketTile m_tile;
    std::uint64_t m_nowMs = 0;
};

}  // namespace varnow::gui
