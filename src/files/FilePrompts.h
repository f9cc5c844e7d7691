#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace quorl
{

// The questions file management asks the user: a name (renaming, new folders) and the confirmation of a
// destructive change. The widgets layer installs the dialogs; without them every question is answered as
// cancelled, so nothing changes on disk behind the user's back. Main thread only.
class FilePrompts : public QObject
{
    Q_OBJECT
public:
    explicit FilePrompts(QObject *parent = nullptr);

    struct NameRequest {
        QString title;
        QString current;
        QString info;
        QString button;
    };

    struct Confirmation {
        QString message;
        QString info;
        QString button; // the first, default button; the second is "Cancel"
    };

    // The text of the name field as the user left it, or none when anything but the button was chosen.
    using NameAsker = std::function<std::optional<QString>(const NameRequest &request)>;
    // True only when the first button was chosen.
    using Confirmer = std::function<bool(const Confirmation &confirmation)>;

    void setNameAsker(NameAsker asker) { m_nameAsker = std::move(asker); }

    void setConfirmer(Confirmer confirmer) { m_confirmer = std::move(confirmer); }

    std::optional<QString> askRaw(const NameRequest &request) const;
    bool confirm(const Confirmation &confirmation) const;

private:
    NameAsker m_nameAsker;
    Confirmer m_confirmer;
};

} // namespace quorl
