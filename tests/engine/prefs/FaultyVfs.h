// FaultyVfs: a SQLite VFS shim over the default one that makes the disk full or failing on demand, so
// a test can make every write of the save meet what a full device or a dying disk does, at the moment
// it chooses, without root or a small filesystem. While a FaultyVfs lives it is SQLite's default VFS,
// so every connection the store opens goes through it.
//
//   Full:    a write that would make a file longer fails with SQLITE_FULL (errno ENOSPC); writes
//            inside a file's present size still land, as on a real full disk. A log index (-shm)
//            that must grow fails as SQLite's own does on ENOSPC (SQLITE_IOERR_SHMSIZE).
//   Failing: every write, sync, truncation and index growth fails with an I/O error (errno EIO).
#pragma once

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

namespace test {

class FaultyVfs {
public:
    enum class Mode { Off, Full, Failing };

    FaultyVfs() {
        s_Real = sqlite3_vfs_find(nullptr);
        m_Vfs = *s_Real;
        m_Vfs.zName = "contour-faulty";
        m_Vfs.szOsFile = static_cast<int>(sizeof(File)) + s_Real->szOsFile;
        m_Vfs.pNext = nullptr;
        m_Vfs.xOpen = &Open;
        m_Vfs.xGetLastError = &LastError;
        s_Mode = Mode::Off;
        s_Refused = 0;
        sqlite3_vfs_register(&m_Vfs, 1);
    }
    ~FaultyVfs() {
        sqlite3_vfs_unregister(&m_Vfs);
        s_Mode = Mode::Off;
    }
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    static void Set(Mode mode) { s_Mode = mode; }
    static Mode mode() { return s_Mode; }
    // Writes (and index growths) refused so far.
    static int refused() { return s_Refused; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;  // the default VFS's file, in the memory right after this struct
        int mappedRegions;   // log-index regions this connection has mapped
    };

    static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    static int Refuse(int failingCode) {
        ++s_Refused;
        return s_Mode == Mode::Full ? SQLITE_FULL : failingCode;
    }

    static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* shim = reinterpret_cast<File*>(file);
        std::memset(shim, 0, sizeof(File));
        shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
        const int rc = s_Real->xOpen(s_Real, name, shim->real, flags, outFlags);
        if (shim->real->pMethods == nullptr) {
            shim->base.pMethods = nullptr;
            return rc;
        }
        s_Methods = *shim->real->pMethods;
        s_Methods.xClose = &Close;
        s_Methods.xRead = &Read;
        s_Methods.xWrite = &Write;
        s_Methods.xTruncate = &Truncate;
        s_Methods.xSync = &Sync;
        s_Methods.xFileSize = &FileSize;
        s_Methods.xLock = &Lock;
        s_Methods.xUnlock = &Unlock;
        s_Methods.xCheckReservedLock = &CheckReservedLock;
        s_Methods.xFileControl = &FileControl;
        s_Methods.xSectorSize = &SectorSize;
        s_Methods.xDeviceCharacteristics = &DeviceCharacteristics;
        if (s_Methods.iVersion >= 2) {
            s_Methods.xShmMap = &ShmMap;
            s_Methods.xShmLock = &ShmLock;
            s_Methods.xShmBarrier = &ShmBarrier;
            s_Methods.xShmUnmap = &ShmUnmap;
        }
        if (s_Methods.iVersion >= 3) {
            s_Methods.xFetch = &Fetch;
            s_Methods.xUnfetch = &Unfetch;
        }
        shim->base.pMethods = &s_Methods;
        return rc;
    }

    static int LastError(sqlite3_vfs*, int size, char* text) {
        if (s_Mode == Mode::Full) {
            return ENOSPC;
        }
        if (s_Mode == Mode::Failing) {
            return EIO;
        }
        return s_Real->xGetLastError != nullptr ? s_Real->xGetLastError(s_Real, size, text) : 0;
    }

    static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
    static int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
        return Real(f)->pMethods->xRead(Real(f), out, amount, offset);
    }
    static int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        if (s_Mode == Mode::Failing) {
            return Refuse(SQLITE_IOERR_WRITE);
        }
        if (s_Mode == Mode::Full) {
            sqlite3_int64 size = 0;
            if (Real(f)->pMethods->xFileSize(Real(f), &size) != SQLITE_OK || offset + amount > size) {
                return Refuse(SQLITE_IOERR_WRITE);
            }
        }
        return Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
        if (s_Mode == Mode::Failing) {
            return Refuse(SQLITE_IOERR_TRUNCATE);
        }
        return Real(f)->pMethods->xTruncate(Real(f), size);
    }
    static int Sync(sqlite3_file* f, int flags) {
        if (s_Mode == Mode::Failing) {
            return Refuse(SQLITE_IOERR_FSYNC);
        }
        return Real(f)->pMethods->xSync(Real(f), flags);
    }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) {
        return Real(f)->pMethods->xFileSize(Real(f), size);
    }
    static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
    static int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
    static int CheckReservedLock(sqlite3_file* f, int* out) {
        return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg) {
        return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    }
    static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
    static int DeviceCharacteristics(sqlite3_file* f) {
        return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
    }
    static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        auto* shim = reinterpret_cast<File*>(f);
        // A region this connection has not mapped yet may need the index file to grow.
        if (s_Mode != Mode::Off && extend != 0 && region >= shim->mappedRegions) {
            *out = nullptr;
            ++s_Refused;
            return SQLITE_IOERR_SHMSIZE;
        }
        const int rc = Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
        if (rc == SQLITE_OK && *out != nullptr && region >= shim->mappedRegions) {
            shim->mappedRegions = region + 1;
        }
        return rc;
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) {
        reinterpret_cast<File*>(f)->mappedRegions = 0;
        return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
    }
    static int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
        return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
    }
    static int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
        return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
    }

    sqlite3_vfs m_Vfs{};
    static inline sqlite3_vfs* s_Real = nullptr;
    static inline sqlite3_io_methods s_Methods{};
    static inline Mode s_Mode = Mode::Off;
    static inline int s_Refused = 0;
};

}  // namespace test
