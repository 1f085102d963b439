/*
 * Turns three sources of change into calls of m_arrived and m_removed. The first is a folder of
 * simulated-port links, watched by a QFileSystemWatcher and rescanned every 500 ms. The second is
 * a udev netlink monitor filtered to tty devices. The third is Windows device notices. For the
 * folder, each pass compares a fresh LinksIn snapshot with the last one and keeps the new one.
 */
#include "HotPlugMonitor.h"

#include <QDir>
#include <QFile>
#include <QMap>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif
#include <filesystem>

#include "SimulatedPorts.h"
#include "files/Utf8Path.h"

#ifdef VARNOW_HAVE_UDEV
#include <libudev.h>
#endif
#ifdef Q_OS_WIN
#include "WindowsDeviceNotices.h"
#endif

namespace varnow::platform {
namespace {

// Each link with what makes it this link: a board that restarts removes its link and makes a
// new one under the same name, possibly faster than the folder's change is reported.
QMap<QString, QString> LinksIn(const QString& folder) {
    QMap<QString, QString> links;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::System | QDir::Files)) {
        // A link whose target is missing is left out, so a dangling link counts as gone.
        if (!entry.isSymLink() || !entry.exists()) {
            continue;
        }
        QString identity = entry.symLinkTarget();
#ifndef Q_OS_WIN
        struct stat link {};
        if (lstat(QFile::encodeName(entry.absoluteFilePath()).constData(), &link) == 0) {
            // The inode and change time are added, so a link recreated under the same name and
            // target still reads as a different link.
            identity += ':' + QString::number(link.st_ino) + ':' + QString::number(link.st_ctime);
        }
#endif
        links.insert(entry.absoluteFilePath(), identity);
    }
    return links;
}

}  // namespace

struct HotPlugMonitor::Udev {
#ifdef VARNOW_HAVE_UDEV
    udev* context = nullptr;
    udev_monitor* monitor = nullptr;
    ~Udev() {
        if (monitor)
            udev_monitor_unref(monitor);
        if (context)
            udev_unref(context);
    }
#endif
};

HotPlugMonitor::HotPlugMonitor() {
    // Simulated boards are watched for only in the folder the user named.
    if (const auto folder = UsableSimulatedPortsFolder()) {
        m_folder = QString::fromStdString(Utf8Of(*folder));
        m_watcher.addPath(m_folder);
        m_links = LinksIn(m_folder);
        QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
                         [this] { OnSimulatedFolderChanged(); });
        QObject::connect(&m_rescan, &QTimer::timeout, this, [this] { OnSimulatedFolderChanged(); });
        // The rescan catches changes the watcher misses or reports late. It also re-adds the
        // folder if it was not there before.
        m_rescan.start(500);
    }
    StartUdev();
    StartWindowsNotices();
}

void HotPlugMonitor::StartWindowsNotices() {
#ifdef Q_OS_WIN
    m_windowsNotices = std::make_unique<WindowsDeviceNotices>([this](bool arrived) {
        const auto& tell = arrived ? m_arrived : m_removed;
        if (tell) {
            tell();
        }
    });
#endif
}

HotPlugMonitor::~HotPlugMonitor() = default;

void HotPlugMonitor::OnSimulatedFolderChanged() {
    // The watcher holds no directory when the folder did not exist at addPath time or has since
    // been removed.
    if (m_watcher.directories().isEmpty()) {
        m_watcher.addPath(m_folder);  // made after the monitor started
    }
    const QMap<QString, QString> now = LinksIn(m_folder);
    bool removed = false;
    bool arrived = false;
    for (auto link = m_links.cbegin(); link != m_links.cend(); ++link) {
        const auto current = now.constFind(link.key());
        // A link counts as removed if it is missing now or its identity changed. A replaced link
        // therefore counts as both removed and arrived.
        removed = removed || current == now.cend() || current.value() != link.value();
    }
    for (auto link = now.cbegin(); link != now.cend(); ++link) {
        const auto before = m_links.constFind(link.key());
        arrived = arrived || before == m_links.cend() || before.value() != link.value();
    }
    m_links = now;
    // Removal is told before arrival, so a restarted board reads as a removal followed by an
    // arrival.
    if (removed && m_removed) {
        m_removed();
    }
    if (arrived && m_arrived) {
        m_arrived();
    }
}

void HotPlugMonitor::StartUdev() {
#ifdef VARNOW_HAVE_UDEV
    m_udev = std::make_unique<Udev>();
    m_udev->context = udev_new();
    // A failure at any step leaves no notifier, so udev simply reports nothing; Udev's destructor
    // frees whatever was made.
    if (!m_udev->context) {
        return;
    }
    m_udev->monitor = udev_monitor_new_from_netlink(m_udev->context, "udev");
    if (!m_udev->monitor ||
        udev_monitor_filter_add_match_subsystem_devtype(m_udev->monitor, "tty", nullptr) < 0 ||
        udev_monitor_enable_receiving(m_udev->monitor) < 0) {
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(m_udev->monitor),
                                                   QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, this,
                     [this] { OnUdevEvent(); });
#endif
}

void HotPlugMonitor::OnUdevEvent() {
#ifdef VARNOW_HAVE_UDEV
    udev_device* device = udev_monitor_receive_device(m_udev->monitor);
    if (!device) {
        return;
    }
    // The action can be null, and it is copied before the unref because the string belongs to the
    // device.
    const std::string action = udev_device_get_action(device) ? udev_device_get_action(device) : "";
    udev_device_unref(device);
    // Actions other than add and remove are ignored.
    if (action == "add" && m_arrived) {
        m_arrived();
    } else if (action == "remove" && m_removed) {
        m_removed();
    }
#endif
}

}  // namespace varnow::platform
