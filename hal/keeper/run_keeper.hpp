// The run keeper: forked by the program's keeper for one run, it starts the run's child and is the
// child subreaper of everything the child starts (keeper_protocol.hpp).
//
// The child reports its own start, before its program runs (RunReport::Started with the run
// keeper's pidfd and its own), or StartFailed with the error; once the child has ended, the run
// keeper reports how it ended (Exited), with whether something the child started still runs below
// it. It reaps whatever ends below it and leaves as
// soon as nothing is left there. It ends everything below it, reports, and leaves when told kEnd,
// when the run's socket closes (the program gave the run up or is gone) or on SIGTERM, SIGINT or
// SIGHUP. Told kHandOver it leaves at once, and what runs below it is re-parented to the
// program's keeper; told kLetGo it first tells the program's keeper and its guard what that is, so
// that neither ever ends it.
#pragma once

#include "linux/keeper_protocol.hpp"

namespace velarin::keeper {

// In the run keeper, just forked: `descriptors` as they came with kStartRun (-1 for none),
// `let_go` the socket on which the program's keeper hears what runs let go, `spared` the one on
// which its guard does.
[[noreturn]] void keep_run(const int (&descriptors)[hal::keeper::kRunDescriptors], int let_go, int spared);

}  // namespace velarin::keeper
