#pragma once

#include <string>

namespace vesk {

// A name on the session bus, owned for the object's life when nobody owned it (and there is a
// session bus); needs the process's QCoreApplication.
class DBusNameClaim {
public:
    explicit DBusNameClaim(std::string name);
    ~DBusNameClaim();
    DBusNameClaim(const DBusNameClaim&) = delete;
    DBusNameClaim& operator=(const DBusNameClaim&) = delete;

    [[nodiscard]] bool owned() const { return m_owned; }

private:
    std::string m_name;
    bool m_owned = false;
};

}  // namespace vesk
