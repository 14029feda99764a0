#pragma once

// The store under Registry.h, one implementation per system: RegistrySqlite.cpp here (one
// SQLite database per root in StoreFolder()); a Windows build provides the system registry
// behind the same interface. Registry.cpp builds the typed forms and encodings on it.

#include "platform/Registry.h"

namespace plat::Registry {

// The raw operations, with the meaning Registry.h gives them. Paths arrive as the caller
// wrote them; the store applies the view. Failures raise EOSError.
class RegistryStore {
public:
    virtual ~RegistryStore() = default;

    virtual bool KeyExists(HKEY root, const QString& path, RegView view) = 0;
    virtual bool CreateKey(HKEY root, const QString& path, RegView view) = 0;
    virtual bool DeleteKey(HKEY root, const QString& path, RegView view) = 0;
    virtual bool RenameKey(HKEY root, const QString& path, const QString& newPath, RegView view) = 0;
    virtual bool CopyKey(HKEY root, const QString& path, const QString& newPath, RegView view) = 0;
    virtual QStringList KeyNames(HKEY root, const QString& path, RegView view) = 0;
    virtual QStringList ValueNames(HKEY root, const QString& path, RegView view) = 0;
    virtual std::optional<RegValue> ReadValue(HKEY root, const QString& path, const QString& name, RegView view) = 0;
    virtual void WriteValue(HKEY root, const QString& path, const QString& name, const RegValue& value,
                            RegView view) = 0;
    virtual bool DeleteValue(HKEY root, const QString& path, const QString& name, RegView view) = 0;
};

// The store of this system; it lives as long as the program.
RegistryStore& SystemStore();

}  // namespace plat::Registry
