#pragma once

// What a configuration import wrote, in order: the reads it makes of the
// device's parts (before it holds the file against the device's own values,
// and after it wrote them, so that the pages show them) are left aside.

#include "requestspy.h"

QList<RequestSpy::Request> writesOf(const RequestSpy &spy);
// The kinds of those writes.
QList<int> writeKinds(const RequestSpy &spy);
// Element 0 of write i's list as a map (empty when there is none).
QVariantMap writeMap(const RequestSpy &spy, int i);
