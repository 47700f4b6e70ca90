#include "providers/settings_provider.h"

#include "providers/preference_tasks.h"

#include <QJsonObject>
#include <QPromise>

#include <memory>
#include <optional>

namespace {

struct LoadedSettings {
    // False when the working directory could not be resolved: then nothing else was read.
    bool resolved = false;
    StorageMode mode = StorageMode::portable;
    QString workingDir;
    std::optional<QJsonObject> settings;
};

struct SwitchResult {
    enum class Outcome { alreadyActive, switched, failed };
    Outcome outcome = Outcome::failed;
    QString workingDir;
};

bool holdsText(const QJsonObject& object, QLatin1String key, QLatin1String text) {
    const QJsonValue value = object.value(key);
    return value.isString() && value.toString() == text;
}

} // namespace

SettingsProvider::SettingsProvider(StorageService storage, QObject* parent)
    : QObject(parent), m_storage(storage), m_lastWrite(QtFuture::makeReadyFuture(true)) {
    m_worker.setMaxThreadCount(1);
    loadSavedSettings();
}

SettingsProvider::~SettingsProvider() {
    m_worker.waitForDone();
}

void SettingsProvider::loadSavedSettings() {
    preferences::runThen(
        &m_worker, this,
        [storage = m_storage]() mutable {
            LoadedSettings loaded;
            const std::optional<QString> dir = storage.getWorkingDir();
            if (!dir)
                return loaded;
            loaded.resolved = true;
            loaded.mode = storage.activeStorageMode();
            loaded.workingDir = *dir;
            loaded.settings = storage.loadSettings();
            return loaded;
        },
        [this](const LoadedSettings& result) {
            m_loaded = true;
            if (result.resolved) {
                m_storageMode = result.mode;
                m_modeKnown = true;
                m_workingDirPath = result.workingDir;
                // The file's "storageMode" is only a record; the configuration file decides the mode.
                if (result.settings) {
                    const QJsonObject& s = *result.settings;
                    m_noteCardStyle =
                        holdsText(s, QLatin1String("noteCardStyle"), QLatin1String("compactTitleOnly"))
                            ? NoteCardStyle::compactTitleOnly
                            : NoteCardStyle::detailed;
                    m_defaultViewMode =
                        holdsText(s, QLatin1String("defaultViewMode"), QLatin1String("preview"))
                            ? DefaultViewMode::preview
                            : DefaultViewMode::edit;
                }
                emit changed();
            }
            emit loaded();
        });
}

void SettingsProvider::setNoteCardStyle(NoteCardStyle style) {
    if (style == m_noteCardStyle)
        return;
    m_noteCardStyle = style;
    emit changed();
    saveAllSettings();
}

void SettingsProvider::setDefaultViewMode(DefaultViewMode mode) {
    if (mode == m_defaultViewMode)
        return;
    m_defaultViewMode = mode;
    emit changed();
    saveAllSettings();
}

QFuture<bool> SettingsProvider::saveAllSettings() {
    const OrderedJsonObject settings{
        {QStringLiteral("noteCardStyle"), noteCardStyleName(m_noteCardStyle)},
        {QStringLiteral("defaultViewMode"), defaultViewModeName(m_defaultViewMode)},
        {QStringLiteral("storageMode"), storageModeName(m_storageMode)},
    };
    m_lastWrite = preferences::runThen(
        &m_worker, this, [storage = m_storage, settings]() mutable { return storage.saveSettings(settings); },
        [this](bool ok) { emit written(ok); });
    return m_lastWrite;
}

QFuture<bool> SettingsProvider::setStorageMode(StorageMode mode) {
    // A second switch while one runs would copy from a directory that is about to stop being current.
    if (m_isSwitchingStorage)
        return QtFuture::makeReadyFuture(false);
    if (m_modeKnown && mode == m_storageMode)
        return QtFuture::makeReadyFuture(true);

    m_isSwitchingStorage = true;
    emit changed();

    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> answer = promise->future();
    const auto finish = [this, promise](bool inForce) {
        m_isSwitchingStorage = false;
        emit changed();
        promise->addResult(inForce);
        promise->finish();
    };

    preferences::runThen(
        &m_worker, this,
        [storage = m_storage, mode]() mutable {
            // Only reached before the load has resolved the mode; the service decides then.
            if (storage.activeStorageMode() == mode)
                return SwitchResult{SwitchResult::Outcome::alreadyActive,
                                    storage.getWorkingDir().value_or(QString())};
            if (!storage.switchStorageMode(mode))
                return SwitchResult{};
            return SwitchResult{SwitchResult::Outcome::switched,
                                storage.getWorkingDir().value_or(storage.directoryFor(mode))};
        },
        [this, mode, finish](const SwitchResult& result) {
            if (result.outcome == SwitchResult::Outcome::failed) {
                finish(false);
                return;
            }
            m_storageMode = mode;
            m_modeKnown = true;
            if (!result.workingDir.isEmpty())
                m_workingDirPath = result.workingDir;
            if (result.outcome == SwitchResult::Outcome::alreadyActive) {
                finish(true);
                return;
            }
            // The write queues behind the switch, so it lands in the new working directory.
            const QFuture<bool> written = saveAllSettings();
            auto* watcher = new QFutureWatcher<bool>(this);
            connect(watcher, &QFutureWatcherBase::finished, this, [watcher, finish] {
                finish(true);
                watcher->deleteLater();
            });
            watcher->setFuture(written);
        });
    return answer;
}

QFuture<void> SettingsProvider::openWorkingFolder() {
    return preferences::runThen(
        &m_worker, this, [storage = m_storage]() mutable { storage.openWorkingFolderInExplorer(); }, [] {});
}
