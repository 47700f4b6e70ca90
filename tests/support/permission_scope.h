#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// While alive, the calling thread obeys file permission bits even when it runs as root: the capabilities
// that override them leave its effective set (they stay permitted and come back at the end). Threads the
// calling thread starts meanwhile inherit the reduced set. active() is false when that could not be done
// (then a test of unwritable directories cannot run as root).
class ObeyFilePermissions {
public:
    ObeyFilePermissions() {
        if (::geteuid() != 0) {
            m_active = true;
            return;
        }
        if (!read(m_saved))
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        m_changed = m_active = write(reduced);
    }
    ~ObeyFilePermissions() {
        if (m_changed)
            write(m_saved);
    }
    ObeyFilePermissions(const ObeyFilePermissions&) = delete;
    ObeyFilePermissions& operator=(const ObeyFilePermissions&) = delete;

    bool active() const { return m_active; }

private:
    static bool read(__user_cap_data_struct (&data)[2]) {
        __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capget, &header, data) == 0;
    }
    static bool write(__user_cap_data_struct (&data)[2]) {
        __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    __user_cap_data_struct m_saved[2] = {};
    bool m_active = false;
    bool m_changed = false;
};
