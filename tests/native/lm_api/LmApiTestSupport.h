// Shared fixture of the lm_api tests: every test starts from a fresh
// simulation (LMSimReset) and can configure it from a JSON text.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "lm_api.h"
#include "lm_sim.h"

// A file in the test's temporary folder, removed when the test ends, also when it fails.
class ScopedTempFile {
public:
    // Named after the process too: test programs of other builds may run at the same time.
    explicit ScopedTempFile(const std::string& name)
        : m_Path(::testing::TempDir() + std::to_string(getpid()) + "-" + name) {}
    ~ScopedTempFile() { std::remove(m_Path.c_str()); }
    ScopedTempFile(const ScopedTempFile&) = delete;
    ScopedTempFile& operator=(const ScopedTempFile&) = delete;
    const std::string& path() const { return m_Path; }

private:
    std::string m_Path;
};

class LmApiTest : public ::testing::Test {
protected:
    void SetUp() override { LMSimReset(); }
    void TearDown() override { LMSimReset(); }

    static void Configure(const std::string& json) {
        ASSERT_EQ(LMSimConfigure(json.c_str()), LM_SUCCESS) << LastError();
    }

    static std::string LastError() {
        char buf[1024];
        LMSimGetLastError(buf, sizeof(buf));
        return buf;
    }

    static uint64_t Ms(double ms) { return uint64_t(std::llround(ms * 1e6)); }

    // Polls `cond` for up to `timeout_ms` (for results that other threads produce).
    static bool WaitFor(const std::function<bool()>& cond, int timeout_ms = 3000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        while (std::chrono::steady_clock::now() < end) {
            if (cond()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return cond();
    }
};

// Position of a pose matrix.
inline void ExpectPosition(const LMApiMat4f& m, double x, double y, double z, double tol = 1e-5) {
    EXPECT_NEAR(m.column3.X, x, tol);
    EXPECT_NEAR(m.column3.Y, y, tol);
    EXPECT_NEAR(m.column3.Z, z, tol);
}

inline void ExpectMatNear(const LMApiMat4f& a, const LMApiMat4f& b, double tol = 1e-5) {
    const float* pa = &a.column0.X;
    const float* pb = &b.column0.X;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(pa[i], pb[i], tol) << "element " << i;
}
