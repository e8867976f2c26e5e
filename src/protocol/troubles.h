#pragma once
// The three trouble lists of the online page ("Awarie płyta centrali", "Awarie modem",
// "Awarie ekspandery") as ordered lines of text identifiers, built from one status poll.
// The builders are pure; TroubleLists keeps what each list box shows and says when a
// list has to be given to its box again.
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "image/module_records.h"
#include "protocol/online_status.h"

namespace kyr {

struct TroubleLine {
    QString id;      // text identifier
    int slot = -1;   // module list: the slot whose shown name goes before the text
    bool operator==(const TroubleLine&) const = default;
};
using TroubleList = std::vector<TroubleLine>;

// The lines, in the order of the lists.
TroubleList PanelTroubleLines(const TroubleFlags& flags, uint64_t inputsFailure);
TroubleList ModemTroubleLines(const TroubleFlags& flags);
TroubleList ModuleTroubleLines(const ModuleStatusTable& modules);

// The texts of a list in the active language; module lines begin with the slot's name.
QStringList TroubleTexts(const TroubleList& list, const ModuleNames& names);

class TroubleLists {
public:
    // Each rebuilds its list from the poll and returns true when the lines differ from
    // those kept (the list box is then to be refilled). A poll that lacks the records a
    // list is built from leaves that list as it was.
    bool UpdatePanelTroubles(const OnlineStatus& status);
    bool UpdateModemTroubles(const OnlineStatus& status);
    bool UpdateModuleTroubles(const OnlineStatus& status);

    const TroubleList& panel() const { return shown(panel_); }
    const TroubleList& modem() const { return shown(modem_); }
    const TroubleList& modules() const { return shown(modules_); }

    // On connect: nothing is kept, so the next poll refills all three boxes (empty ones
    // too) and no line of an earlier panel stays.
    void Reset();

private:
    static const TroubleList& shown(const std::optional<TroubleList>& l);
    std::optional<TroubleList> panel_, modem_, modules_;
};

} // namespace kyr
