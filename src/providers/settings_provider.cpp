/*
 * Keeps the display settings and the active storage mode in memory, in step with the settings
 * file, and carries out the move from one mode to the other. Setters and switches wait for the
 * load, change the fields on the store's thread and hand file work to the file thread with copies
 * of what it needs. A switch passes its checks, may count notes and ask, then copies, updates the
 * fields and writes the settings, and a single finishing function ends the busy state and answers.
 */
#include "providers/settings_provider.h"

#include <QJsonObject>
#include <QPointer>
#include <QPromise>

#include <algorithm>

#include <memory>
#include <optional>

namespace {

// Compared as a whole when the file is read again: an equal value means nothing changed on disk,
// so it is not applied.
struct LoadedSettings {
    // False when the working directory could not be resolved: then nothing else was read.
    bool resolved = false;
    StorageMode mode = StorageMode::portable;
    QString workingDir;
    std::optional<QJsonObject> settings;

    friend bool operator==(const LoadedSettings&, const LoadedSettings&) = default;
};

// A default-made result means failure, which is what runSwitch() returns when the copy did not
// succeed.
struct SwitchResult {
    enum class Outcome { alreadyActive, switched, failed };
    Outcome outcome = Outcome::failed;
    QString workingDir;
    QString keptTargetData;
};

// A missing key or a value that is not a string answers false, so the caller falls back to its
// default.
bool holdsText(const QJsonObject& object, QLatin1String key, QLatin1String text) {
    const QJsonValue value = object.value(key);
    return value.isString() && value.toString() == text;
}

} // namespace

SettingsProvider::SettingsProvider(StorageService storage, QObject* parent)
    : PreferenceStore(storage, parent),
      m_load(
          *this,
          [](StorageService& files) {
              LoadedSettings loaded;
              const std::optional<QString> dir = files.getWorkingDir();
              if (!dir)
                  return loaded;
              loaded.resolved = true;
              loaded.mode = files.activeStorageMode();
              loaded.workingDir = *dir;
              loaded.settings = files.loadSettings();
              return loaded;
          },
          [this](const LoadedSettings& result) {
              // The fields stay as they are and m_modeKnown is not set, so a later switch cannot
              // mistake the default mode for the real one.
              if (!result.resolved)
                  return;
              m_storageMode = result.mode;
              m_modeKnown = true;
              m_workingDirPath = result.workingDir;
              // The file's "storageMode" is only a record; the configuration file decides the mode.
              if (result.settings) {
                  // Without settings, the mode and directory above still count, and the three
                  // choices below keep their present values.
                  const QJsonObject& s = *result.settings;
                  m_noteCardStyle =
                      holdsText(s, QLatin1String("noteCardStyle"), QLatin1String("compactTitleOnly"))
                          ? NoteCardStyle::compactTitleOnly
                          : NoteCardStyle::detailed;
                  m_defaultViewMode = holdsText(s, QLatin1String("defaultViewMode"), QLatin1String("preview"))
                                          ? DefaultViewMode::preview
                                          : DefaultViewMode::edit;
                  // Settings files written before spell checking have no entry: the default applies.
                  const QJsonValue spelling = s.value(QLatin1String("spellCheckDictionary"));
                  m_spellCheckDictionary = spelling.isString() ? spelling.toString() : followLanguage;
              }
              emit changed();
          }) {}

// The comparison runs inside the waiting operation, against the saved value. With compactTitleOnly
// saved, a call for detailed during the load would otherwise match the field's default and be
// lost.
void SettingsProvider::setNoteCardStyle(NoteCardStyle style) {
    whenLoaded([this, style] {
        if (style == m_noteCardStyle)
            return;
        m_noteCardStyle = style;
        emit changed();
        saveAllSettings();
    });
}

void SettingsProvider::setDefaultViewMode(DefaultViewMode mode) {
    whenLoaded([this, mode] {
        if (mode == m_defaultViewMode)
            return;
        m_defaultViewMode = mode;
        emit changed();
        saveAllSettings();
    });
}

void SettingsProvider::setSpellCheckDictionary(const QString& choice) {
    whenLoaded([this, choice] {
        if (choice == m_spellCheckDictionary)
            return;
        m_spellCheckDictionary = choice;
        emit changed();
        saveAllSettings();
    });
}

// Rewrites the whole set from the fields as they stand now. The lambda holds its own copy, so the
// file thread never reads the members.
void SettingsProvider::saveAllSettings() {
    OrderedJsonObject settings{
        {QStringLiteral("noteCardStyle"), noteCardStyleName(m_noteCardStyle)},
        {QStringLiteral("defaultViewMode"), defaultViewModeName(m_defaultViewMode)},
        {QStringLiteral("storageMode"), storageModeName(m_storageMode)},
    };
    // Only a choice other than the default is written, so the file stays as it was for everyone else.
    if (m_spellCheckDictionary != followLanguage)
        settings.append({QStringLiteral("spellCheckDictionary"), m_spellCheckDictionary});
    write([settings](StorageService& files) { return files.saveSettings(settings); });
}

// The promise is shared because a std::function must be copyable and QPromise can only be moved.
QFuture<bool> SettingsProvider::setStorageMode(StorageMode mode, OverwriteQuestion askOverwrite) {
    auto answer = std::make_shared<QPromise<bool>>();
    answer->start();
    whenLoaded([this, mode, answer, ask = std::move(askOverwrite)]() mutable {
        startSwitch(mode, std::move(ask), answer);
    });
    return answer->future();
}

void SettingsProvider::startSwitch(StorageMode mode, OverwriteQuestion askOverwrite,
                                   const std::shared_ptr<QPromise<bool>>& answer) {
    const auto reply = [answer](bool inForce) {
        answer->addResult(inForce);
        answer->finish();
    };
    // A second switch while one runs would copy from a directory that is about to stop being current.
    if (m_isSwitchingStorage)
        return reply(false);
    // The guard below is not asked when the mode is already in force. After a load that failed to
    // resolve, portable is only the default, so a request for portable goes on to runSwitch().
    if (m_modeKnown && mode == m_storageMode)
        return reply(true);
    if (m_switchGuard && !m_switchGuard(m_storage.directoryFor(mode)))
        return reply(false);

    // Set before the signal, so a slot that asks for another switch is refused.
    m_isSwitchingStorage = true;
    emit changed();
    // Every path from here on must end in one call of this, or the store stays busy and the answer
    // never finishes.
    Finish finish = [this, reply](bool inForce) {
        m_isSwitchingStorage = false;
        emit changed();
        reply(inForce);
    };
    if (!askOverwrite)
        return runSwitch(mode, std::move(finish));

    runFileWork(
        [storage = m_storage, mode]() mutable { return storage.countNotesForSwitch(mode); },
        [this, mode, finish, ask = std::move(askOverwrite)](const StorageService::NoteCounts& counts) {
            // A negative current count is treated as zero: with -1 against 0 the switch goes on
            // unasked, with -1 against 3 it asks. Equal counts do not ask.
            if (counts.target <= std::max<qsizetype>(counts.current, 0))
                return runSwitch(mode, finish);
            // Busy until the question is answered: no second switch starts meanwhile.
            auto replied = std::make_shared<bool>(false);
            // The reply may outlive the store, so the pointer is checked before `finish`, which
            // uses the store. Copies of the reply share the flag, so the promise is answered once.
            ask(counts, [self = QPointer<SettingsProvider>(this), mode, finish, replied](bool proceed) {
                if (!self || std::exchange(*replied, true))
                    return;
                if (proceed)
                    self->runSwitch(mode, finish);
                else
                    finish(false);
            });
        });
}

void SettingsProvider::runSwitch(StorageMode mode, Finish finish) {
    runFileWork(
        [storage = m_storage, mode]() mutable {
            // Only reached when the load could not resolve the mode; the service decides then.
            if (storage.activeStorageMode() == mode)
                return SwitchResult{
                    SwitchResult::Outcome::alreadyActive, storage.getWorkingDir().value_or(QString()), {}};
            QString kept;
            if (!storage.switchStorageMode(mode, &kept))
                return SwitchResult{};
            return SwitchResult{SwitchResult::Outcome::switched,
                                storage.getWorkingDir().value_or(storage.directoryFor(mode)), kept};
        },
        [this, mode, finish](const SwitchResult& result) {
            if (result.outcome == SwitchResult::Outcome::failed) {
                finish(false);
                return;
            }
            // Must precede saveAllSettings(), which records this mode in the file.
            m_storageMode = mode;
            m_modeKnown = true;
            // Empty when nothing was kept, which clears the path left by an earlier switch.
            m_lastSwitchKeptCopy = result.keptTargetData;
            if (!result.workingDir.isEmpty())
                m_workingDirPath = result.workingDir;
            // Nothing was copied, so the settings file is not rewritten.
            if (result.outcome == SwitchResult::Outcome::alreadyActive) {
                finish(true);
                return;
            }
            // The write queues behind the switch, so it lands in the new working directory.
            saveAllSettings();
            // Answers true even if this write fails, since the mode is already in force.
            handoff::whenFinished(this, lastWrite(), [finish](bool) { finish(true); });
        });
}

QFuture<void> SettingsProvider::openWorkingFolder() {
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    runFileWork([storage = m_storage]() mutable { return storage.getWorkingDir(); },
                [storage = m_storage, done](const std::optional<QString>& dir) mutable {
                    if (dir)
                        storage.openFolderInExplorer(*dir);
                    // Finishes also when no directory was found and nothing was opened.
                    done->finish();
                });
    return done->future();
}
