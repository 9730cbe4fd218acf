// The device object over a virtual USB HID reader: packets inside reports,
// waits, status reports and the device's life cycle.
#include "quorlan/device/orvane_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "eventually.h"
#include "quorlan/message/notification.h"
#include "virtual_hid.h"

namespace quorlan {
namespace {

using namespace std::chrono_literals;
using test_support::Eventually;
using test_support::kRoomyWait;

// Vendor and product ids under which the fixture adds its virtual reader.
constexpr uint16_t kVendor = 0x7A3B;
constexpr uint16_t kProduct = 0x3A11;
// Passed as the failure code of the reader's pending read; the status callback is expected to
// receive the same number.
constexpr uint32_t kDeviceNotConnected = 1167;

// A message small enough for one packet, as the reader sends it: report id,
// single packet kind, length, message, zero padding.
std::vector<uint8_t> SinglePacketReport(const Bytes& message) {
  // 65 bytes: byte 0 is the report id and the message starts at byte 3, so the message may be at
  // most 62 bytes long, and its size must fit the single length byte at index 2.
  std::vector<uint8_t> report(65, 0);
  report[1] = 0x00;
  report[2] = static_cast<uint8_t>(message.size());
  std::copy(message.begin(), message.end(), report.begin() + 3);
  return report;
}

// Builds a 14-byte message by hex concatenation with the command high byte first, e.g.
// Response(0x1008, 0x12) gives AA 00 81 04 02 00 10 08 82 04 12 00 00 00.
Bytes Response(uint16_t command, uint8_t operationStatus) {
  return HexStringToBytes("AA0081040200" + BytesToHexString({static_cast<uint8_t>(command >> 8),
                                                                 static_cast<uint8_t>(command)}) +
                          "8204" + BytesToHexString({operationStatus}) + "000000");
}

// Same length as Response, with the id high byte first and a fixed four-byte tail, e.g.
// Notification(0x1805) gives AA 00 81 04 03 00 18 05 82 04 01 02 03 04.
Bytes Notification(uint16_t id) {
  return HexStringToBytes("AA0081040300" + BytesToHexString({static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(id)}) +
                          "820401020304");
}

// Collects what the device's callbacks receive, under one mutex because they may arrive on other
// threads; each push notifies so the Wait methods wake, and those return false once kRoomyWait
// passes without enough entries.
struct Recorder {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Bytes> messages;
  std::vector<int> statuses;

  // The lambda captures this, so the Recorder must outlive every device that holds the callback.
  OrvaneDevice::DataCallback Data() {
    return [this](OrvaneDevice*, Bytes message) {
      std::lock_guard<std::mutex> lock(mutex);
      messages.push_back(std::move(message));
      changed.notify_all();
    };
  }
  OrvaneDevice::StatusCallback Status() {
    return [this](OrvaneDevice*, int status) {
      std::lock_guard<std::mutex> lock(mutex);
      statuses.push_back(status);
      changed.notify_all();
    };
  }
  bool WaitForMessages(size_t count) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, kRoomyWait, [&] { return messages.size() >= count; });
  }
  bool WaitForStatuses(size_t count) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, kRoomyWait, [&] { return statuses.size() >= count; });
  }
};

class DeviceOverUsb : public ::testing::Test {
 protected:
  // Callbacks and the device type are set before Open, so they are in place before the reader can
  // deliver anything.
  void SetUp() override {
    reader = backend->AddDevice("/dev/hidraw-virtual0", kVendor, kProduct, "SN0001", "Virtual Reader");
    device.SetDataCallback(recorder.Data());
    device.SetStatusCallback(recorder.Status());
    device.SetDeviceType(kDeviceTypeUsbHid);
    // With an empty path, Open succeeds here against the single reader just added.
    ASSERT_TRUE(device.Open(""));
  }

  // Members are destroyed in reverse order, so the device goes first, before the recorder its
  // callbacks point at and before the backend it was built with.
  std::shared_ptr<VirtualHidBackend> backend = std::make_shared<VirtualHidBackend>();
  std::shared_ptr<VirtualHidDevice> reader;
  Recorder recorder;
  OrvaneDevice device{backend};
};

// A 100-byte message needs two reports; since message[i] == i, byte 3 of the second report being
// 59 shows that the first packet carried bytes 0 to 58, and byte 2 gives the remaining 41, for 59
// + 41 = 100.
TEST_F(DeviceOverUsb, SendsPacketsBehindTheReportId) {
  Bytes message(100);
  for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<uint8_t>(i);
  device.Send(message);
  auto reports = reader->OutputReports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0][0], 0x00);
  EXPECT_EQ(reports[0][1], 0x01);  // start packet
  EXPECT_EQ(reports[0][5], 100);   // low byte of the total length
  EXPECT_EQ(reports[1][1], 0x03);  // end packet
  EXPECT_EQ(reports[1][2], 41);
  EXPECT_EQ(reports[1][3], 59);
}

TEST_F(DeviceOverUsb, WaitReturnsTheResponseAndDeliversEverything) {
  // The reader waits until the device has started its transfer, so the replies cannot arrive
  // before the wait begins; if that never happens, SendAndWait runs into its 30000 timeout.
  std::thread readerSide([&] {
    if (!reader->WaitForTransferStarted(kRoomyWait)) return;
    reader->DeliverInputReport(SinglePacketReport(Notification(0x1805)));
    reader->DeliverInputReport(SinglePacketReport(Response(0x1008, 0x12)));
  });
  // With true, the wait skips the notification and returns the response, yet both messages still
  // reach the data callback in arrival order.
  Bytes reply = device.SendAndWait(HexStringToBytes("AA0081040101100884021008"), 30000, true);
  readerSide.join();
  EXPECT_EQ(reply, Response(0x1008, 0x12));
  ASSERT_TRUE(recorder.WaitForMessages(2));
  EXPECT_EQ(recorder.messages[0], Notification(0x1805));
  EXPECT_EQ(recorder.messages[1], reply);
}

TEST_F(DeviceOverUsb, WaitForAnyMessageTakesTheFirst) {
  std::thread readerSide([&] {
    if (!reader->WaitForTransferStarted(kRoomyWait)) return;
    reader->DeliverInputReport(SinglePacketReport(Notification(7)));
  });
  // With false, the first message of any kind ends the wait.
  EXPECT_EQ(device.SendAndWait({0x01}, 30000, false), Notification(7));
  readerSide.join();
}

TEST_F(DeviceOverUsb, TimedOutWaitLeavesDeliveryAsItWas) {
  auto started = std::chrono::steady_clock::now();
  // The 150 timeout returns an empty reply, and the elapsed-time check confirms that the wait was
  // not cut short.
  EXPECT_TRUE(device.SendAndWait({0x01}, 150, true).empty());
  EXPECT_GE(std::chrono::steady_clock::now() - started, 145ms);
  // A report arriving after the timeout still goes to the data callback, so the expired wait
  // leaves nothing behind that swallows it.
  reader->DeliverInputReport(SinglePacketReport(Response(0x1008, 0)));
  ASSERT_TRUE(recorder.WaitForMessages(1));
}

TEST_F(DeviceOverUsb, RawWaitBypassesThePackage) {
  std::thread readerSide([&] {
    if (!reader->WaitForTransferStarted(kRoomyWait)) return;
    reader->DeliverInputReport(SinglePacketReport(Notification(9)));
  });
  Bytes reply = device.SendRawAndWait({0x00, 0x00, 0x01, 0x55}, 30000);
  readerSide.join();
  // The raw wait returns the whole 65-byte report, unparsed.
  EXPECT_EQ(reply, SinglePacketReport(Notification(9)));
  // Gives a wrongly routed message time to reach the recorder before the check that it got none.
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(DeviceOverUsb, ProgressCallbackMayWaitForAReply) {
  const Bytes command = HexStringToBytes("AA0081040101100884021008");
  std::thread readerSide([&] {
    // Answers only once a single-packet report carrying exactly this 12-byte command has been
    // written, so the response cannot be taken for part of the 300-byte transfer still under way.
    const auto commandWritten = [&] {
      for (const auto& report : reader->OutputReports()) {
        if (report.size() >= 3 + command.size() && report[1] == 0x00 && report[2] == command.size() &&
            std::equal(command.begin(), command.end(), report.begin() + 3)) {
          return true;
        }
      }
      return false;
    };
    if (Eventually(commandWritten)) reader->DeliverInputReport(SinglePacketReport(Response(0x1008, 0)));
  });
  Bytes reply;
  bool asked = false;
  device.SendWithProgress(Bytes(300, 0x5A), [&](double) {
    // Only the first progress call issues the nested SendAndWait; later calls return at once.
    if (asked) return;
    asked = true;
    reply = device.SendAndWait(command, 30000, true);
  });
  readerSide.join();
  EXPECT_EQ(reply, Response(0x1008, 0));
}

TEST_F(DeviceOverUsb, OpenAgainKeepsTheConnection) {
  // A second Open while connected reports success and leaves the link alone: the reader logs only
  // the open made in SetUp.
  EXPECT_TRUE(device.Open("/dev/other"));
  EXPECT_EQ(reader->Log(), std::vector<std::string>{"open"});
}

TEST_F(DeviceOverUsb, CloseReportsStatusOneOnceAndOnlyWhenOpen) {
  // Only the first Close, made while open, reports status 1; a second Close still returns true and
  // adds nothing.
  EXPECT_TRUE(device.Close());
  EXPECT_FALSE(device.IsOpen());
  EXPECT_TRUE(device.Close());
  EXPECT_EQ(recorder.statuses, std::vector<int>{1});
  // A closed device throws from SendAndWait, while Send writes nothing and does not throw.
  EXPECT_THROW(device.SendAndWait({0x01}, 10, true), std::runtime_error);
  device.Send({0x01});
  EXPECT_TRUE(reader->OutputReports().empty());
}

TEST_F(DeviceOverUsb, LostReaderIsReportedWithItsErrorCode) {
  // Failing the device's pending read stands for the reader being unplugged.
  reader->FailReadInFlight(kDeviceNotConnected);
  ASSERT_TRUE(recorder.WaitForStatuses(1));
  EXPECT_EQ(recorder.statuses[0], static_cast<int>(kDeviceNotConnected));
}

TEST_F(DeviceOverUsb, StatusCallbackMayCloseTheDevice) {
  std::atomic<bool> closed{false};
  device.SetStatusCallback([&](OrvaneDevice* self, int status) {
    // Status 1 comes from the Close itself and is ignored; the loss status closes the device from
    // inside its own callback, after which Open works again.
    if (status != 1) closed = self->Close();
  });
  reader->FailReadInFlight(kDeviceNotConnected);
  EXPECT_TRUE(Eventually([&] { return closed.load(); }));
  EXPECT_FALSE(device.IsOpen());
  EXPECT_TRUE(device.Open(""));
}

TEST_F(DeviceOverUsb, WaitsRaceDeliveriesSafely) {
  std::atomic<bool> running{true};
  std::atomic<size_t> delivered{0};
  std::thread readerSide([&] {
    // Every third report, counting from id 0, is a response and the rest are notifications, sent
    // about every 200 microseconds while the main thread alternates 2 ms waits.
    for (uint16_t id = 0; running; ++id) {
      reader->DeliverInputReport(SinglePacketReport(id % 3 ? Notification(id) : Response(0x1008, 0)));
      // Counted after delivery returns, so once the thread is joined, delivered is final.
      ++delivered;
      std::this_thread::sleep_for(200us);
    }
  });
  for (int i = 0; i < 200; ++i) {
    const bool responsesOnly = i % 2 == 0;
    Bytes reply = device.SendAndWait({0x01}, 2, responsesOnly);
    if (responsesOnly && !reply.empty()) {
      EXPECT_EQ(reply, Response(0x1008, 0));
    }
  }
  running = false;
  readerSide.join();
  // Waits until the device has a read posted again, after the last report was handed over.
  ASSERT_TRUE(reader->WaitForPendingRead(kRoomyWait));
  ASSERT_TRUE(recorder.WaitForMessages(delivered));
  // The pause lets any duplicate delivery show up; the count must still equal exactly the number
  // sent.
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(recorder.messages.size(), delivered.load());
}

TEST_F(DeviceOverUsb, StateZeroClosesTheDeviceAfterTheStatusCallback) {
  std::atomic<bool> openDuringCallback{false};
  device.SetStatusCallback([&](OrvaneDevice* self, int status) {
    openDuringCallback = self->IsOpen();
    // Forwards to the recorder so the status is still logged and WaitForStatuses can see it.
    recorder.Status()(self, status);
  });
  reader->FailReadInFlight(0);
  ASSERT_TRUE(recorder.WaitForStatuses(1));
  EXPECT_EQ(recorder.statuses[0], 0);
  EXPECT_TRUE(openDuringCallback);
  // Status 0 leaves the device open while the callback runs and closes it only afterwards.
  EXPECT_TRUE(Eventually([&] { return !device.IsOpen(); }));
  EXPECT_TRUE(device.Open(""));
}

// The loss is reported on a thread of its own, which only the connection's
// destruction joins; a send under way holds the connection past the close.
TEST_F(DeviceOverUsb, CloseReturnsOnceALossReportUnderWayIsMade) {
  std::atomic<bool> reporting{false};
  std::atomic<bool> reported{false};
  device.SetStatusCallback([&](OrvaneDevice*, int) {
    reporting = true;
    std::this_thread::sleep_for(100ms);
    reported = true;
  });
  std::atomic<bool> sending{false};
  std::atomic<bool> closed{false};
  std::thread sender([&] {
    device.SendWithProgress(Bytes(100, 0x5A), [&](double) {
      sending = true;
      // Holds the send, and so the connection, inside the progress callback until the test has
      // closed the device.
      Eventually([&] { return closed.load(); });
    });
  });
  EXPECT_TRUE(Eventually([&] { return sending.load(); }));
  reader->FailReadInFlight(0);
  EXPECT_TRUE(Eventually([&] { return reporting.load(); }));
  device.Close();
  // The report callback sleeps 100 ms, so reported being true right after Close shows that Close
  // waited for it.
  EXPECT_TRUE(reported);
  // Releases the blocked progress callback so the sender thread can finish.
  closed = true;
  sender.join();
}

TEST(DeviceLifeCycle, DestructionWaitsForARunningCallback) {
  auto backend = std::make_shared<VirtualHidBackend>();
  auto reader = backend->AddDevice("/dev/hidraw-virtual0", kVendor, kProduct);
  std::atomic<bool> inCallback{false};
  std::atomic<bool> finished{false};
  std::atomic<int> calls{0};
  {
    OrvaneDevice device(backend);
    device.SetDataCallback([&](OrvaneDevice* self, Bytes) {
      ++calls;
      inCallback = true;
      std::this_thread::sleep_for(100ms);
      // Reading attachedObject after the sleep checks that the device is still alive while its
      // callback runs.
      finished = self->attachedObject.load() == 42;
    });
    device.attachedObject = 42;
    device.SetDeviceType(kDeviceTypeUsbHid);
    ASSERT_TRUE(device.Open(""));
    for (int i = 0; i < 5; ++i) reader->DeliverInputReport(SinglePacketReport(Notification(1)));
    // Five reports are queued, but only the first callback runs before the scope ends; the test
    // expects destruction to wait for it and drop the other four.
    ASSERT_TRUE(Eventually([&] { return inCallback.load(); }));
  }
  EXPECT_TRUE(finished);
  EXPECT_EQ(calls.load(), 1);
}

TEST(DeviceLifeCycle, DestructionEndsAWaitInProgress) {
  auto backend = std::make_shared<VirtualHidBackend>();
  auto reader = backend->AddDevice("/dev/hidraw-virtual0", kVendor, kProduct);
  auto device = std::make_unique<OrvaneDevice>(backend);
  device->SetDeviceType(kDeviceTypeUsbHid);
  ASSERT_TRUE(device->Open(""));
  auto started = std::chrono::steady_clock::now();
  // Starts non-empty, so an empty result shows that the wait really returned.
  Bytes reply = {0xFF};
  // Captures the raw pointer because the unique_ptr is reset while the wait is still running.
  std::thread waiter([&, raw = device.get()] { reply = raw->SendAndWait({0x01}, 3000, true); });
  ASSERT_TRUE(reader->WaitForTransferStarted(kRoomyWait));
  device.reset();
  waiter.join();
  EXPECT_TRUE(reply.empty());
  // Destruction must end the 3000 wait well before its timeout.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1500ms);
}

TEST(DeviceLifeCycle, DestructionWaitsForAStateReportInProgress) {
  auto backend = std::make_shared<VirtualHidBackend>();
  auto reader = backend->AddDevice("/dev/hidraw-virtual0", kVendor, kProduct);
  auto device = std::make_unique<OrvaneDevice>(backend);
  std::atomic<bool> inCallback{false};
  std::atomic<bool> callbackDone{false};
  device->SetStatusCallback([&](OrvaneDevice*, int) {
    inCallback = true;
    std::this_thread::sleep_for(100ms);
    callbackDone = true;
  });
  device->SetDeviceType(kDeviceTypeUsbHid);
  ASSERT_TRUE(device->Open(""));
  reader->FailReadInFlight(0);
  ASSERT_TRUE(Eventually([&] { return inCallback.load(); }));
  device.reset();
  // The destructor returned only after the sleeping status callback had finished.
  EXPECT_TRUE(callbackDone);
}

TEST(DeviceTypes, OnlyUsbAndTcpOpen) {
  auto backend = std::make_shared<VirtualHidBackend>();
  backend->AddDevice("/dev/hidraw-virtual0", kVendor, kProduct);
  OrvaneDevice device(backend);
  // These types are accepted by SetDeviceType, but Open and GetDeviceList both fail for them and
  // the device stays closed.
  for (int type : {kDeviceTypeBle, kDeviceTypeTls12, kDeviceTypeWebSocket}) {
    device.SetDeviceType(type);
    EXPECT_FALSE(device.Open("")) << type;
    EXPECT_FALSE(device.IsOpen());
    EXPECT_FALSE(device.GetDeviceList([](std::string, std::string) { return false; }, "")) << type;
  }
  // Each of these numbers makes SetDeviceType throw with this exact message.
  for (int type : {7, 2, 3, 6, -1}) {
    try {
      device.SetDeviceType(type);
      ADD_FAILURE() << type;
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "Invalid device type");
    }
  }
  device.SetDeviceType(kDeviceTypeUsbHid);
  std::vector<std::string> paths;
  // For USB the list callback gets each device's path and a second string, and with the callback
  // returning false the one virtual reader is listed once.
  EXPECT_TRUE(device.GetDeviceList(
      [&](std::string path, std::string) {
        paths.push_back(path);
        return false;
      },
      ""));
  EXPECT_EQ(paths, std::vector<std::string>{"/dev/hidraw-virtual0"});
}

}  // namespace
}  // namespace quorlan
