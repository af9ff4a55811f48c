/*
 * Registers the record structs with Qt under the names given here, by which a queued signal finds
 * how to copy and destroy its arguments; without that, a signal that crosses threads by type name
 * cannot deliver them.
 */
#include "records.h"

void registerRecordTypes()
{
    // The order is the one the main window has always used.
    qRegisterMetaType<GET_DEVICE_INFO>("GET_DEVICE_INFO");
    qRegisterMetaType<GET_GENGERAL_INFO>("GET_GENGERAL_INFO");
    qRegisterMetaType<GET_APPLICATION_INFO>("GET_APPLICATION_INFO");
    qRegisterMetaType<GET_LORA_GENGERAL_INFO>("GET_LORA_GENGERAL_INFO");
    qRegisterMetaType<GET_LORA_STATUS_INFO>("GET_LORA_STATUS_INFO");
    qRegisterMetaType<GET_MUDBUS_GENGERAL_INFO>("GET_MUDBUS_GENGERAL_INFO");
    qRegisterMetaType<GET_CHANNEL_MUDBUS>("GET_CHANNEL_MUDBUS");
    qRegisterMetaType<GET_P4_GENGERAL_INFO>("GET_P4_GENGERAL_INFO");
    qRegisterMetaType<GET_DEVICE_SETTING_INFO>("GET_DEVICE_SETTING_INFO");
    qRegisterMetaType<SerialInfo>("SerialInfo");
}
