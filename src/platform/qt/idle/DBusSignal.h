#pragma once

#include <functional>
#include <memory>
#include <string>

class QDBusMessage;

namespace vesk {

// One signal of the session bus, received for as long as the object lives, through the Qt event
// loop of the thread that made it.
class DBusSignal {
public:
    using Handler = std::function<void(const QDBusMessage&)>;

    DBusSignal(std::string path, std::string interface, std::string member, Handler handler);
    ~DBusSignal();
    DBusSignal(const DBusSignal&) = delete;
    DBusSignal& operator=(const DBusSignal&) = delete;

    // Whether the bus delivers it (false without a session bus).
    [[nodiscard]] bool connected() const { return m_connected; }

private:
    class Receiver;

    std::string m_path;
    std::string m_interface;
    std::string m_member;
    std::unique_ptr<Receiver> m_receiver;
    bool m_connected = false;
};

}  // namespace vesk
