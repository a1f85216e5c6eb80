#pragma once
// Recent-file lists. The main window and every image window hold one, all on the
// same store: each loads it on creation and saves it whole on destruction.

#include <QString>
#include <QStringList>
#include <memory>

namespace ostra::shell {

class RecentFilesStore {
public:
    virtual ~RecentFilesStore() = default;
    virtual QStringList load() = 0;
    // Replaces the stored list (newest first).
    virtual void save(const QStringList& paths) = 0;
};

// "OSTRAGRAPH-MRU.INI": section "Recent", F0..Fn newest first, rewritten whole
// through file replacement.
class IniRecentFilesStore : public RecentFilesStore {
public:
    explicit IniRecentFilesStore(QString path) : path_(std::move(path)) {}
    static std::unique_ptr<IniRecentFilesStore> inWindowsFolder();
    QStringList load() override;
    void save(const QStringList& paths) override;

private:
    QString path_;
};

class RecentFileList {
public:
    RecentFileList(RecentFilesStore& store, int maximum);
    ~RecentFileList();
    RecentFileList(const RecentFileList&) = delete;
    RecentFileList& operator=(const RecentFileList&) = delete;

    // A path already listed moves to the top; the oldest beyond the maximum drop off.
    void add(const QString& path);
    void remove(const QString& path);
    void setMaximum(int maximum);
    int maximum() const { return maximum_; }
    const QStringList& items() const { return items_; }

private:
    void trim();

    RecentFilesStore& store_;
    int maximum_;
    QStringList items_;
};

}  // namespace ostra::shell
