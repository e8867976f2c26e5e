// kyrsimulator: the panel simulator as a program, to try the manager by hand.
#include <csignal>
#include <cstdio>

#include <atomic>
#include <chrono>
#include <thread>

#include <QCommandLineParser>
#include <QCoreApplication>

#include "sim/panel_simulator.h"
#include "sim/sim_bridge.h"
#include "sim/sim_commands.h"
#include "sim/sim_shutters.h"
#include "sim/sim_hub.h"
#include "sim/sim_discovery.h"
#include "sim/sim_env.h"
#include "sim/sim_modules.h"
#include "sim/sim_oldradio.h"
#include "sim/sim_panel_state.h"
#include "sim/sim_plc.h"
#include "sim/sim_settings.h"
#include "sim/sim_status.h"

using namespace kyr::sim;

namespace {
// Set by the signal handler and polled by the loop in main, which does the actual stopping.
std::atomic<bool> quit{false};
// Only stores the flag: printing, locking or joining threads is not allowed inside a signal
// handler.
void onSignal(int) { quit = true; }

// Returns the exit status, so that main can print and leave in one statement, return fail(...).
// The text goes to stderr and leaves stdout to the lines that tell the port or device path.
int fail(const QString& text) {
    std::fprintf(stderr, "kyrsimulator: %s\n", qPrintable(text));
    return 2;
}
} // namespace

// Runs in fixed stages: parse the options, fill the configuration and fault switches, install the
// handlers on the simulator, start the servers, then loop until a signal or the time limit, stop
// everything and print the totals. A bad option value ends the program with status 2, in most
// cases before any server has started.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kyrsimulator"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "A simulated Kyr panel for trying the manager without hardware.\n"
        "\n"
        "  kyrsimulator --pty                 serve a pseudo-terminal; give the printed\n"
        "                                     device path to the manager as the USB port\n"
        "  kyrsimulator --tcp 8982            serve TCP on 127.0.0.1:8982 (direct LAN link)\n"
        "  kyrsimulator --tcp 8982 --framing gprs   single frames, as through the bridge\n"
        "  kyrsimulator --lan 8982            the panel behind its own handshake, as the\n"
        "                                     manager's LAN connection expects it\n"
        "  kyrsimulator --bridge 8080         a cloud bridge relaying to the panel (add\n"
        "                                     --gprs-uplink for single frames)\n"
        "  --discovery-udp 30303 --discovery-probe 7000   answer the LAN discovery\n"
        "\n"
        "It answers the connect byte, the status poll, the settings read and write, the\n"
        "event log read (--events), the other panel commands and the restart, keeps the\n"
        "settings it was sent, and prints what went wrong when it stops"
        " (Ctrl+C, or after --seconds). The failure switches below imitate a bad line.\n"
        "\n"
        "The panel starts with the settings of a new configuration as the manager makes\n"
        "them, with every module it reports configured, on the bus its module scan finds\n"
        "it on. Its shutters run on Open, Stop and Close (--stuck-shutters: they do not).\n"
        "Its clock runs from the computer's\n"
        "time (\"Ustaw czas i datę\" sets it); the SMS commands \"<code> zal 1,2\", \"<code> wyl 1\"\n"
        "and \"<code> stan\" arm, disarm and report the partitions, with the master code\n"
        "(--master-code) or a user code; the service switch puts it in service mode.\n"
        "--blank-settings starts it with every setting zero instead."));
    p.addHelpOption();
    // An option with a third text takes a value, and that text names it in the help; without one
    // it is a plain switch. A fourth text is the default, which value() returns when the option is
    // not given.
    const QCommandLineOption pty(QStringLiteral("pty"), QStringLiteral("Serve a new pseudo-terminal."));
    const QCommandLineOption tcp(QStringLiteral("tcp"), QStringLiteral("Serve TCP on 127.0.0.1:<port> (0: any free port)."), QStringLiteral("port"));
    const QCommandLineOption framing(QStringLiteral("framing"),
        QStringLiteral("usb (XMODEM, plain), direct (XMODEM, enciphered) or gprs (single frames, enciphered). "
                       "Default: usb on --pty, direct on --tcp."), QStringLiteral("kind"));
    // Defaults are texts and go through the same conversion as what the user types, so the code
    // below needs no separate case for an absent option.
    const QCommandLineOption firmware(QStringLiteral("firmware"), QStringLiteral("Firmware version in tenths (default 38)."), QStringLiteral("n"), QStringLiteral("38"));
    const QCommandLineOption lte(QStringLiteral("lte"), QStringLiteral("Report an LTE panel instead of a 2G one."));
    const QCommandLineOption gprsUplink(QStringLiteral("gprs-uplink"), QStringLiteral("Report a GPRS uplink instead of WiFi/LAN."));
    const QCommandLineOption panelId(QStringLiteral("panel-id"), QStringLiteral("The 16-character panel identifier."), QStringLiteral("id"), QStringLiteral("SIMPANEL00000001"));
    const QCommandLineOption password(QStringLiteral("password"), QStringLiteral("Communication password (6 characters)."), QStringLiteral("text"), QStringLiteral("123456"));
    const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("TCP/IP key (16 characters)."), QStringLiteral("text"), QStringLiteral("0123456789abcdef"));
    const QCommandLineOption rawBanks(QStringLiteral("raw-banks"), QStringLiteral("Send settings banks uncompressed."));
    const QCommandLineOption wireSpeed(QStringLiteral("wire-speed"), QStringLiteral("Pace every byte like a 460800-baud line."));
    const QCommandLineOption badCrc(QStringLiteral("bad-crc-block"), QStringLiteral("Spoil the CRC of block <n> of every message sent."), QStringLiteral("n"));
    const QCommandLineOption badCrcTimes(QStringLiteral("bad-crc-times"), QStringLiteral("How many sends of that block to spoil (default 1; 4 makes it give up)."), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption nak(QStringLiteral("nak-block"), QStringLiteral("Answer NAK to block <n> of every message received."), QStringLiteral("n"));
    const QCommandLineOption nakTimes(QStringLiteral("nak-times"), QStringLiteral("How many times in a row (default 1)."), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption silent(QStringLiteral("silent"), QStringLiteral("Read everything, answer nothing."));
    const QCommandLineOption garbage(QStringLiteral("garbage"), QStringLiteral("Send <n> noise bytes before every message."), QStringLiteral("n"));
    const QCommandLineOption drop(QStringLiteral("drop-after"), QStringLiteral("Close the link after sending <n> bytes."), QStringLiteral("n"));
    const QCommandLineOption wrongPassword(QStringLiteral("wrong-password"), QStringLiteral("Refuse every settings read."));
    const QCommandLineOption lan(QStringLiteral("lan"), QStringLiteral("Serve the panel behind its direct-link handshake on 127.0.0.1:<port>."), QStringLiteral("port"));
    const QCommandLineOption bridge(QStringLiteral("bridge"), QStringLiteral("Serve a cloud bridge on 127.0.0.1:<port> that relays to the panel."), QStringLiteral("port"));
    const QCommandLineOption replyWord(QStringLiteral("reply-word"), QStringLiteral("The handshake's reply instead of OK (LIMIT, DEVICE_NOT_FOUND, ..., BAD_TCP_KEY, BAD_DEVICE_ID)."), QStringLiteral("word"));
    const QCommandLineOption frontSilent(QStringLiteral("front-silent"), QStringLiteral("Stop answering the handshake at <step>: connect, identifier or answer."), QStringLiteral("step"));
    const QCommandLineOption frontDrop(QStringLiteral("front-drop"), QStringLiteral("Close the handshake's connection at <step>: connect, identifier or answer."), QStringLiteral("step"));
    const QCommandLineOption bridgeHold(QStringLiteral("bridge-hold"),
        QStringLiteral("With --bridge: when the panel's side of the relay ends (--drop-after), keep the manager's "
                       "connection open and silent instead of closing it."));
    const QCommandLineOption discoveryUdp(QStringLiteral("discovery-udp"), QStringLiteral("Answer the LAN discovery's broadcast on UDP <port>."), QStringLiteral("port"));
    const QCommandLineOption discoveryProbe(QStringLiteral("discovery-probe"), QStringLiteral("Answer the LAN discovery's line probe on 127.0.0.1:<port>."), QStringLiteral("port"));
    const QCommandLineOption corruptBank(QStringLiteral("corrupt-read-bank"), QStringLiteral("Spoil bank <n> (1-3) of every settings read."), QStringLiteral("n"));
    const QCommandLineOption lostBank(QStringLiteral("lost-read-bank"), QStringLiteral("Break off the transfer of bank <n> (1-3) of every settings read."), QStringLiteral("n"));
    const QCommandLineOption events(QStringLiteral("events"), QStringLiteral("Events in the panel's log (0-11500, default 120; more is sent as the count alone)."), QStringLiteral("n"), QStringLiteral("120"));
    const QCommandLineOption eventsCountBytes(QStringLiteral("events-count-bytes"), QStringLiteral("Send the event count in <n> bytes instead of 4 (3: a short count block)."), QStringLiteral("n"), QStringLiteral("4"));
    const QCommandLineOption eventsFault(QStringLiteral("events-fault"),
        QStringLiteral("Spoil packet --events-fault-packet of the event log: length-past-data, length-over, bad-data or silent."), QStringLiteral("kind"));
    const QCommandLineOption eventsFaultPacket(QStringLiteral("events-fault-packet"), QStringLiteral("The packet (from 0) --events-fault hits (default 0)."), QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption busy(QStringLiteral("busy-panel"), QStringLiteral("Report every module family in the status poll, with inputs, outputs, troubles and alarms changing every second."));
    const QCommandLineOption zeroDescriptors(QStringLiteral("zero-read-descriptors"), QStringLiteral("Report every bank descriptor of a settings read as all zero."));
    const QCommandLineOption shortBank(QStringLiteral("short-read-bank"), QStringLiteral("Send bank <n> (1-3) of every settings read 1000 bytes short."), QStringLiteral("n"));
    const QCommandLineOption modulesFound(QStringLiteral("modules-found"),
        QStringLiteral("Slots (0-44, comma-separated) the module bus scan finds, each on bus 1 with version 2.0; "
                       "\"sample\": an expander, a faulty output expander, a keypad, two NFC readers and the radio hub. "
                       "The scan also finds every module the status poll reports with a link, and a module the "
                       "settings hold on the bus they give it."), QStringLiteral("slots"));
    const QCommandLineOption scanFault(QStringLiteral("scan-fault"), QStringLiteral("Spoil the module bus scan: short (1000 of 1260 bytes) or silent."), QStringLiteral("kind"));
    const QCommandLineOption plcGateway(QStringLiteral("plc-gateway"),
        QStringLiteral("Report the powerline I/O gateway with <n> nodes (0-8; node 2 retransmits, node 3 has no link); command 77 acts on them."), QStringLiteral("n"));
    const QCommandLineOption plcFault(QStringLiteral("plc-fault"), QStringLiteral("Spoil command 77: refuse (status word 0) or silent (no status word)."), QStringLiteral("kind"));
    const QCommandLineOption stuckShutters(QStringLiteral("stuck-shutters"),
        QStringLiteral("Take the shutter commands but move no shutter (a motor failure). Without it a shutter runs on "
                       "Open, Stop, Close or a position (20 s closed to open; a VRB-W shutter runs its hub controller) "
                       "and the status poll reports it on its way."));
    const QCommandLineOption masterCode(QStringLiteral("master-code"), QStringLiteral("The master code the user codes ask for (default 1234)."), QStringLiteral("code"), QStringLiteral("1234"));
    const QCommandLineOption modemNotReady(QStringLiteral("modem-not-ready"), QStringLiteral("Report the modem as not yet initialised (voice messages are refused)."));
    const QCommandLineOption nfcReader(QStringLiteral("nfc-reader"), QStringLiteral("Report the panel's NFC reader (the users window shows its NFC button)."));
    const QCommandLineOption codesFault(QStringLiteral("codes-fault"),
        QStringLiteral("short (the user codes come 100 bytes short), refuse-reset, refuse-master or drop-voice (stop after the first part of a voice file)."), QStringLiteral("kind"));
    const QCommandLineOption envSensors(QStringLiteral("env-sensors"),
        QStringLiteral("Report environment sensor readings (sensors 1-6 of each kind) that move every second, with alarms, "
                       "the thermostats' states and the analog input's value."));
    const QCommandLineOption envFault(QStringLiteral("env-fault"),
        QStringLiteral("With the sensor readings, sensor 2 fails: no-sensor (every kind), supply (temperature) or no-value (TVOC)."),
        QStringLiteral("kind"));
    const QCommandLineOption blankSettings(QStringLiteral("blank-settings"),
        QStringLiteral("Start with every setting zero (but the default logic script and the passwords) "
                       "instead of a new configuration."));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Stop after <n> seconds (default: run until Ctrl+C)."), QStringLiteral("n"));
    // An option declared above is known to the parser only once it is in this list; without that
    // it would be refused on the command line as unknown.
    p.addOptions({pty, tcp, framing, firmware, lte, gprsUplink, panelId, password, key, rawBanks, wireSpeed,
                  badCrc, badCrcTimes, nak, nakTimes, silent, garbage, drop, wrongPassword, lan, bridge, replyWord,
                  frontSilent, frontDrop, bridgeHold, discoveryUdp, discoveryProbe, corruptBank, lostBank, zeroDescriptors, shortBank, events, eventsCountBytes, eventsFault,
                  eventsFaultPacket, busy, modulesFound, scanFault, plcGateway, plcFault, stuckShutters, masterCode, modemNotReady, nfcReader,
                  codesFault, envSensors, envFault, blankSettings, seconds});
    // The hub and the old radio bring their own options. They have to be added before process(),
    // which checks the command line against what is registered by then.
    AddHubOptions(p);
    AddOldRadioOptions(p);
    // On --help or an unknown option this prints its text and exits the program itself, so the
    // code below sees only known options.
    p.process(app);

    // Counts the ways of serving that were asked for. Giving none makes 0 and --pty with --tcp
    // makes 2, and both are refused.
    if (int(p.isSet(pty)) + int(p.isSet(tcp)) + int(p.isSet(lan)) + int(p.isSet(bridge)) != 1)
        return fail(QStringLiteral("give exactly one of --pty, --tcp, --lan and --bridge (see --help)"));
    SimConfig config;
    // The default follows the way of serving: plain XMODEM on the pseudo-terminal, single frames
    // behind the bridge, and enciphered XMODEM for both --tcp and --lan.
    config.framing = p.isSet(pty) ? SimFraming::Xmodem : p.isSet(bridge) ? SimFraming::SingleFrame : SimFraming::XmodemEnciphered;
    // An explicit framing overrides the default whichever way the panel is served, so --tcp 8982
    // --framing gprs gives single frames on a direct port.
    if (p.isSet(framing)) {
        const QString f = p.value(framing);
        if (f == QLatin1String("usb")) config.framing = SimFraming::Xmodem;
        else if (f == QLatin1String("direct")) config.framing = SimFraming::XmodemEnciphered;
        else if (f == QLatin1String("gprs")) config.framing = SimFraming::SingleFrame;
        else return fail(QStringLiteral("unknown framing: ") + f);
    }
    // In tenths: the default 38 stands for version 3.8. The same number later shapes the busy
    // panel's status block and the sensor readings.
    config.firmwareVersion = uint8_t(p.value(firmware).toUInt());
    // 'y' reports an LTE panel and 'z' a 2G one.
    config.panelKind = p.isSet(lte) ? 'y' : 'z';
    // 0 reports a GPRS uplink, 1 WiFi/LAN. This changes only what the panel reports; the framing
    // is chosen separately above.
    config.uplink = p.isSet(gprsUplink) ? 0 : 1;
    config.panelId = p.value(panelId).toLatin1();
    config.communicationPassword = p.value(password).toLatin1();
    config.tcpKey = p.value(key).toLatin1();
    config.compressBanks = !p.isSet(rawBanks);
    // Checked here because the identifier goes on both to the simulator and to the handshake
    // front. The default, SIMPANEL00000001, has exactly 16.
    if (config.panelId.size() != 16) return fail(QStringLiteral("the panel identifier has 16 characters"));

    SimFaults faults;
    faults.byteDelayNs = p.isSet(wireSpeed) ? WireSpeedByteDelayNs : 0;
    // Without a default text, value() is empty for an absent option and toInt() makes it 0. The
    // block, bank and noise-byte numbers here all stay 0 that way when not asked for.
    faults.badCrcBlock = p.value(badCrc).toInt();
    // Defaults to 1, so --bad-crc-block 2 alone spoils one send of block 2 and lets the repeat
    // through.
    faults.badCrcTimes = p.value(badCrcTimes).toInt();
    faults.nakBlock = p.value(nak).toInt();
    faults.nakTimes = p.value(nakTimes).toInt();
    faults.silent = p.isSet(silent);
    faults.garbageBytes = p.value(garbage).toInt();
    // -1 marks the option as not given, because 0 is itself a possible byte count. The 64-bit
    // conversion allows limits beyond 2 GB.
    faults.dropAfterBytes = p.isSet(drop) ? p.value(drop).toLongLong() : -1;
    faults.wrongPassword = p.isSet(wrongPassword);
    faults.corruptReadBank = p.value(corruptBank).toInt();
    faults.lostReadBank = p.value(lostBank).toInt();
    faults.zeroReadDescriptors = p.isSet(zeroDescriptors);
    faults.shortReadBank = p.value(shortBank).toInt();

    // Reads a handshake step for --front-silent and --front-drop. An absent option counts as
    // success and leaves out at the value it had; only an unknown word returns false.
    auto stage = [&](const QCommandLineOption& option, FrontStage& out) {
        if (!p.isSet(option)) return true;
        const QString v = p.value(option);
        if (v == QLatin1String("connect")) out = FrontStage::OnConnect;
        else if (v == QLatin1String("identifier")) out = FrontStage::AfterIdentifier;
        else if (v == QLatin1String("answer")) out = FrontStage::AfterAnswer;
        else return false;
        return true;
    };
    FrontFaults frontFaults;
    frontFaults.replyWord = p.value(replyWord).toLatin1();
    // The two steps are independent, so one run can fall silent at one step and drop the
    // connection at another. A bad word in either gives the same message.
    if (!stage(frontSilent, frontFaults.silentAt) || !stage(frontDrop, frontFaults.dropAt))
        return fail(QStringLiteral("a handshake step is connect, identifier or answer"));
    frontFaults.holdWhenPanelGone = p.isSet(bridgeHold);

    SimCommandPanel commands;
    // Shared by the number checks from here on. It tells a real 0 from a text that is no number,
    // as toInt() returns 0 for both.
    bool numberOk = false;
    commands.eventCount = p.value(events).toInt(&numberOk);
    // Only a negative count or a text that is no number is refused. Counts above 11500 pass on
    // purpose: they give the case where the panel sends the count alone.
    if (!numberOk || commands.eventCount < 0) return fail(QStringLiteral("--events takes a count from 0"));
    commands.eventCountBytes = p.value(eventsCountBytes).toInt();
    commands.eventFaultPacket = p.value(eventsFaultPacket).toInt();
    // The packet number above is set either way; this option picks what is done to that packet.
    if (p.isSet(eventsFault)) {
        const QString f = p.value(eventsFault);
        if (f == QLatin1String("length-past-data")) commands.eventFault = EventFault::LengthPastData;
        else if (f == QLatin1String("length-over")) commands.eventFault = EventFault::LengthOver;
        else if (f == QLatin1String("bad-data")) commands.eventFault = EventFault::BadData;
        else if (f == QLatin1String("silent")) commands.eventFault = EventFault::Silent;
        else return fail(QStringLiteral("unknown event log fault: ") + f);
    }

    commands.users.masterCode = p.value(masterCode).toUtf8();
    // Counted in UTF-8 bytes: the default 1234 gives 4, while 123 or 12345 is refused.
    if (commands.users.masterCode.size() != 4) return fail(QStringLiteral("the master code has 4 characters"));
    if (p.isSet(codesFault)) {
        const QString f = p.value(codesFault);
        // The option promises an answer 100 bytes short, so 824 stands against a full length of
        // 924. If the full length changes, this number has to follow.
        if (f == QLatin1String("short")) commands.users.readBytes = 824;
        else if (f == QLatin1String("refuse-reset")) commands.users.refuseReset = true;
        else if (f == QLatin1String("refuse-master")) commands.users.refuseMasterChange = true;
        else if (f == QLatin1String("drop-voice")) commands.users.dropVoiceAfterFirstPart = true;
        else return fail(QStringLiteral("unknown user codes fault: ") + f);
    }
    SimEnvSensors env;
    // The parser writes straight into env.fault. Giving --env-fault also switches the readings on
    // without --env-sensors, as the loop below tests for either.
    if (p.isSet(envFault) && !ParseEnvSensorFault(p.value(envFault).toStdString(), &env.fault))
        return fail(QStringLiteral("unknown sensor fault: ") + p.value(envFault));
    SimModuleBus moduleBus;
    // Tested before the list, since the word sample would otherwise be split as a slot list and
    // refused as no number.
    if (p.value(modulesFound) == QLatin1String("sample")) {
        moduleBus.detectSampleSite();
    } else if (p.isSet(modulesFound)) {
        // Empty parts are skipped and blanks trimmed, so "3, 5," gives slots 3 and 5.
        for (const QString& slot : p.value(modulesFound).split(u',', Qt::SkipEmptyParts)) {
            const int n = slot.trimmed().toInt(&numberOk);
            // Slots count from 0, so 44 is the last of 45. The first bad entry ends the program,
            // even when those before it were good.
            if (!numberOk || n < 0 || n > 44) return fail(QStringLiteral("--modules-found takes slots 0-44"));
            // In the terms of the option's help, 0 is bus 1 and 20 is version 2.0 in tenths. The
            // bus can still change when the modules are placed by the settings further down.
            moduleBus.detect(n, 0, 20, 10);
        }
    }
    if (p.isSet(scanFault)) {
        const QString f = p.value(scanFault);
        if (f == QLatin1String("short")) moduleBus.scanFault = ScanFault::Short;
        else if (f == QLatin1String("silent")) moduleBus.scanFault = ScanFault::Silent;
        else return fail(QStringLiteral("unknown scan fault: ") + f);
    }

    // Declared before the simulator, as are commands and moduleBus, so it is destroyed after it;
    // the handlers installed below are handed all three.
    SimPanelState panelState;
    PanelSimulator simulator(config);
    // Replaces the whole settings image, so it comes before the install steps: a module slot they
    // configure would be lost if the image were set after them.
    if (p.isSet(blankSettings)) simulator.setImage(PanelSimulator::BuildImage(config, BlankSettings().get()));
    simulator.setFaults(faults);
    // The status block is fetched, changed in one or two bytes and set again as a whole. Both
    // options may be given together, which is why one copy takes both changes.
    if (p.isSet(modemNotReady) || p.isSet(nfcReader)) {
        std::vector<uint8_t> block = simulator.statusBlock();
        // Byte 154 at 0 reports the modem as not yet initialised.
        if (p.isSet(modemNotReady)) block[154] = 0;
        // Bit 7 of byte 153 reports the NFC reader; the OR leaves the other bits of that byte as
        // they were.
        if (p.isSet(nfcReader)) block[153] |= 0x80;
        simulator.setStatusBlock(block);
    }
    // The panel's other commands: status words, the event log, the module scan and more.
    InstallCommandHandlers(simulator, commands);
    // A busy panel moves its partitions and clock by itself, every second.
    if (!p.isSet(busy)) InstallPanelState(simulator, commands, panelState);
    else ConfigureReportedModules(simulator, BusyPanelBlock(config.firmwareVersion, 0));
    // The scan handlers take the same moduleBus that the powerline gateway, the --plc-fault switch
    // and the placing of modules work on below.
    InstallModuleHandlers(simulator, moduleBus);
    if (p.isSet(plcGateway)) {
        const int nodes = p.value(plcGateway).toInt(&numberOk);
        // 0 is allowed and gives a gateway without nodes, so numberOk is needed to keep a mistyped
        // number from passing as 0.
        if (!numberOk || nodes < 0 || nodes > 8) return fail(QStringLiteral("--plc-gateway takes 0-8 nodes"));
        InstallPlcGateway(simulator, moduleBus, nodes);
    }
    if (p.isSet(plcFault)) {
        const QString f = p.value(plcFault);
        // words holds the status word by command number. For command 77, 0 is a refusal and -1
        // sends no status word. Set after the gateway is installed, so that the fault has the last
        // say.
        if (f == QLatin1String("refuse")) moduleBus.words[77] = 0;
        else if (f == QLatin1String("silent")) moduleBus.words[77] = -1;
        else return fail(QStringLiteral("unknown PLC fault: ") + f);
    }
    // Exists even when no hub option is given, because the shutters need its controllers to point
    // at. Whether the panel reports a hub is decided by ApplyHubOptions.
    SimHubPanel hub;
    SimShutterPanel shutters;
    // Both fields are filled before the handlers are installed, so the first shutter command
    // already finds them set.
    shutters.stuck = p.isSet(stuckShutters);
    shutters.hub = &hub;   // the VRB-W shutters run its controllers
    InstallShutterHandlers(simulator, shutters);
    // False means a bad value, not an absent option: without hub options this succeeds and
    // installs nothing.
    if (QString hubError; !ApplyHubOptions(p, simulator, hub, &hubError)) return fail(hubError);
    SimOldRadio oldRadio;
    bool oldRadioWanted = false;
    // Whether the old radio was asked for comes back in oldRadioWanted, apart from the success
    // result, so that a run without it is not taken for an error.
    if (QString e; !ApplyOldRadioOptions(p, oldRadio, oldRadioWanted, e)) return fail(e);
    if (oldRadioWanted) InstallOldRadioHandlers(simulator, oldRadio);
    // Every module sits on the bus the panel's settings give it, as the scan finds it.
    PlaceModulesAsSettings(simulator, moduleBus);
    QString error;
    // Stays null for --pty and --tcp; the stopping and the totals at the end test it for that
    // reason.
    std::unique_ptr<HandshakeFront> front;
    // Two servers run here. The panel listens on a port of its own, and the front takes the port
    // the user gave, plays the handshake and relays to the panel. With --lan 8982 the manager
    // connects to 8982 and never needs to know the inner port.
    if (p.isSet(lan) || p.isSet(bridge)) {
        // Port 0 asks for any free port. The return value is the port really taken, and 0 there
        // means failure with the reason in error.
        const quint16 panelPort = simulator.startTcp(0, &error);
        if (panelPort == 0) return fail(error);
        FrontConfig fc;
        fc.kind = p.isSet(lan) ? FrontKind::Panel : FrontKind::Bridge;
        fc.panelId = config.panelId;
        fc.panelPort = panelPort;
        front = std::make_unique<HandshakeFront>(fc);
        // Faults and the bridge link are set before start(), so they already hold for the first
        // connection.
        front->setFaults(frontFaults);
        if (p.isSet(bridge)) ServeBehindBridge(simulator, *front);
        // The option's text is converted the same way for both kinds. The port returned is the one
        // to print, since it differs from the one given when that was 0.
        const quint16 port = front->start(quint16(p.value(p.isSet(lan) ? lan : bridge).toUInt()), &error);
        if (port == 0) return fail(error);
        std::printf("Serving a simulated panel %s on 127.0.0.1:%u.\n",
                    p.isSet(lan) ? "behind its direct-link handshake" : "behind a cloud bridge", unsigned(port));
    } else if (p.isSet(pty)) {
        // The system picks the device path, so it is known only after the start and has to be
        // printed for the user to enter in the manager. An empty path means failure.
        const QString path = simulator.startPty(&error);
        if (path.isEmpty()) return fail(error);
        std::printf("Serving a simulated panel on %s (open it as the panel's serial port).\n", qPrintable(path));
    } else {
        // The manager reaches the simulator itself here, with no handshake before the panel's own
        // protocol.
        const quint16 port = simulator.startTcp(quint16(p.value(tcp).toUInt()), &error);
        if (port == 0) return fail(error);
        std::printf("Serving a simulated panel on 127.0.0.1:%u.\n", unsigned(port));
    }
    // Runs beside any of the ways of serving. Its broadcast and its probe are independent, so
    // either can be used alone; stop() is called at the end even if neither was started.
    DiscoveryResponder responder;
    if (p.isSet(discoveryUdp)) {
        const quint16 port = responder.startUdp(quint16(p.value(discoveryUdp).toUInt()), &error);
        if (port == 0) return fail(error);
        std::printf("Answering the LAN discovery's broadcast on UDP port %u.\n", unsigned(port));
    }
    if (p.isSet(discoveryProbe)) {
        // Takes an address as well as a port, and is given the loopback one, so the probe is
        // answered only on this computer.
        const quint16 port = responder.startTcp(QStringLiteral("127.0.0.1"), quint16(p.value(discoveryProbe).toUInt()), &error);
        if (port == 0) return fail(error);
        std::printf("Answering the LAN discovery's line probe on 127.0.0.1:%u.\n", unsigned(port));
    }
    // Printed because the manager has to be given the same password and key, whether they are the
    // defaults or came from the options.
    std::printf("Communication password \"%s\", TCP/IP key \"%s\", panel %s. Ctrl+C stops.\n",
                config.communicationPassword.constData(), config.tcpKey.constData(), config.panelId.constData());
    // Into a pipe or file stdout is buffered in full, and the loop below prints nothing. Without
    // this flush a script waiting for the port or path would see it only when the program ends.
    std::fflush(stdout);

    // From here on Ctrl+C ends the loop and the totals are printed. Before this line the signal
    // still has its default effect and ends the program at once.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // The steady clock does not jump when the computer's time is set, so neither the limit nor the
    // changing readings are disturbed.
    const auto start = std::chrono::steady_clock::now();
    // 0 when the option is absent, which the loop takes, like a negative number, as no limit.
    const int limit = p.value(seconds).toInt();
    // -1 differs from second 0, so the first pass sets a moving block at once instead of a second
    // later.
    int busyStep = -1;
    // Taken after all the install steps, so it includes what they put into the status block. The
    // sensor readings are laid over a fresh copy of it every time, and one second's values do not
    // pile up on the last.
    const std::vector<uint8_t> quietBlock = simulator.statusBlock();
    // With none of these the loop leaves the status block alone and only waits for the end.
    const bool moving = p.isSet(busy) || p.isSet(envSensors) || p.isSet(envFault);
    while (!quit && (limit <= 0 || std::chrono::steady_clock::now() - start < std::chrono::seconds(limit))) {
        // Whole seconds since the start, cut down: 2.9 seconds gives 2.
        const int second = int(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count());
        // About ten passes fall into each second and only the first of them gets through. A pass
        // that comes late can skip a step, such as from 4 to 6, since the step follows the clock
        // and not the number of passes.
        if (moving && second != busyStep) {
            busyStep = second;
            std::vector<uint8_t> block = p.isSet(busy) ? BusyPanelBlock(config.firmwareVersion, busyStep) : quietBlock;
            // Laid over whichever block was chosen above, so --busy-panel and --env-sensors can be
            // combined. Both get the same step and move together.
            if (p.isSet(envSensors) || p.isSet(envFault)) env.apply(block, config.firmwareVersion, busyStep);
            simulator.setStatusBlock(std::move(block));
        }
        // Sets how soon a signal or the time limit is noticed: within about a tenth of a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Stopped from the outside in: first the discovery that points to the panel, then the front
    // that relays to it, and the panel itself last.
    responder.stop();
    if (front) front->stop();
    simulator.stop();

    // Printed after the stop so that the totals are those of the whole run.
    std::printf("Stopped: %d messages, %lld bytes sent, %lld received, %d settings writes kept, %d refused.\n",
                simulator.messageCount(), simulator.bytesSent(), simulator.bytesReceived(), simulator.writesAccepted(),
                simulator.writesRefused());
    for (const QString& problem : simulator.problems()) std::printf("  %s\n", qPrintable(problem));
    // stop() ended the front's service but the object is still there, so its counts and problems
    // can be read.
    if (front) {
        std::printf("Handshakes: %d connections, %lld bytes relayed.\n", front->connectionCount(), front->bytesRelayed());
        for (const QString& problem : front->problems()) std::printf("  %s\n", qPrintable(problem));
    }
    // Problems that were listed do not change the exit status: 0 means the program started and
    // stopped normally, and a script has to read the text for the rest.
    return 0;
}
