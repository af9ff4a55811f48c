// The sensor settings block (parameter 0x06) comes from the sensor's tag,
// through the reader, as the sensor left it: any length, any bytes. Decoded
// for the page, every switch shows its byte and every calibration value is
// a number that its scale takes back to the raw value the sensor holds, so
// that the page shows what is there and an unedited value writes back as it
// was; the page's view of the record is whole. Input: a flags byte (bit 0:
// an HB model), then the block.
#include "link/parameterids.h"
#include "pages/sensor/core/sensorsettingsview.h"
#include "worker/sensorsettings.h"

#include <cstdint>
#include <cstdlib>

namespace {

using namespace SensorSettingsBlock;

uint8_t byteAt(const QByteArray &block, int offset)
{
    return offset < block.size() ? uint8_t(block.at(offset)) : 0;
}

int16_t rawAt(const QByteArray &block, int offset)
{
    return int16_t(uint16_t(byteAt(block, offset) | byteAt(block, offset + 1) << 8));
}

void sameValue(const QString &text, const SensorSettings::Scale &scale, int16_t raw)
{
    bool ok = false;
    const double shown = text.toDouble(&ok);
    if (!ok || scale.toRaw(shown) != raw)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 1024)
        return 0;
    const bool hb = data[0] & 1;
    const QByteArray block(reinterpret_cast<const char *>(data + 1), int(size - 1));

    GET_DEVICE_SETTING_INFO record;
    SensorSettings::decodeBlock(block, hb, &record);
    if (record.tempUint != QString::number(byteAt(block, TempUnit)))
        std::abort();
    if (record.dataCollectionTemp != QString::number(byteAt(block, CollectEnable)))
        std::abort();
    for (const SensorSettings::CalibrationRead &c : SensorSettings::calibrationReads()) {
        const int base = SlotSize * (hb ? c.hbSlot : c.slot);
        if (base < 0 || base + SlotSize > Size)
            std::abort();
        const CALIBRATION_ITEM &item = record.*c.member;
        if (item.enable != QString::number(byteAt(block, base + CalibrationEnable)))
            std::abort();
        sameValue(item.value, c.scale, rawAt(block, base + Calibration));
        if (c.hasValue2)
            sameValue(item.value2, c.scale, rawAt(block, base + SecondCalibration));
    }

    // The page's view of it: a value for every row.
    const SensorSettingsView::Shown shown = SensorSettingsView::show(record);
    if (shown.collected.size() != SensorSettingsView::collectionRows().size()
        || shown.calibrationEnabled.size() != SensorSettingsView::calibrationRows().size()
        || shown.calibrationValues.size() != SensorSettingsView::calibrationRows().size())
        std::abort();
    for (int i = 0; i < shown.calibrationValues.size(); ++i) {
        if (shown.calibrationValues.at(i) != (record.*SensorSettingsView::calibrationRows().at(i).item).value)
            std::abort();
    }
    return 0;
}
