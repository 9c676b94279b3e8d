// The monitoring threads' sources with their exceptions turned into failed readings: a thread
// whose run throws (a library exception, memory running out) goes on, that run's reading shows
// its failure like any failed reading, and the next period tries again.
#pragma once

#include <memory>

#include "velarin/hal/probe.hpp"
#include "velarin/ui/monitor/sensors.hpp"

namespace velarin::ui {

// Every call forwarded; an exception comes back as HalError::Unavailable
// "erreur inattendue : {what}". Null stays null.
std::shared_ptr<hal::SystemProbe> guarded_probe(std::shared_ptr<hal::SystemProbe> probe);
std::shared_ptr<ProcessorSensors> guarded_sensors(std::shared_ptr<ProcessorSensors> sensors);

}  // namespace velarin::ui
