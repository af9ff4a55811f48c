#pragma once

// Decoding of the model status blocks and sensor values that the status
// read fetches. Every function reads only the bytes of its fixed-size
// buffer; the status read owns the requests.

#include "worker/records.h"

#include <QString>

#include <cstdint>

namespace StatusBlocks {

constexpr int controllerBufferSize = 320;
constexpr int blockSize = 32;          // node and sensor blocks
constexpr int nodeValuesSize = 8;      // node form of the sensor values
constexpr int shortValuesSize = 14;    // seven 16-bit words
constexpr int longValuesSize = 16;     // three 32-bit values and 4 unused bytes

// "0" -> "Low", "1" -> "High".
QString levelWords(QString text);

// "c1" or "c0c1", ".", then "c2" or "c2c3": 0110 -> 1.1, 0102 -> 1.02.
QString hardwareVersion(const char chars[4]);

// A number in the general format with at most 6 significant digits.
QString general(double value);

// Controller block: positions count from the first byte of the reply. Sets
// inputStatus and replaces the outputs' working text (with its trailing "/")
// for 2 or 4 digital channels.
void decodeController(const uint8_t block[controllerBufferSize], int digitalIoCount,
                      GET_DEVICE_INFO &gdi, QString &outputWork);
void decodeNodeBlock(const uint8_t block[blockSize], GET_DEVICE_INFO &gdi);
void decodeSensorBlock(const uint8_t block[blockSize], GET_DEVICE_INFO &gdi);
// The n mask words from position 18, last word first, "%04x" each. At most
// the 7 words that the block holds.
QString channelMask(const uint8_t block[blockSize]);
// "N%" for a battery byte up to 100, else empty.
QString battery(uint8_t value);

void decodeNodeValues(const uint8_t values[nodeValuesSize], GET_DEVICE_INFO &gdi);
void decodeShortValues(const uint8_t values[shortValuesSize], GET_DEVICE_INFO &gdi);
void decodeLongValues(const uint8_t values[longValuesSize], GET_DEVICE_INFO &gdi);

} // namespace StatusBlocks
