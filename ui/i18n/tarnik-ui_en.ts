<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Bar</name>
    <message numerus="yes">
        <source>%n mods updated · {}</source>
        <translation>
            <numerusform>%n mod updated · {}</numerusform>
            <numerusform>%n mods updated · {}</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n mods failed</source>
        <translation>
            <numerusform>%n mod failed</numerusform>
            <numerusform>%n mods failed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n mods failed · {}</source>
        <translation>
            <numerusform>%n mod failed · {}</numerusform>
            <numerusform>%n mods failed · {}</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Downloading %n mods</source>
        <translation>
            <numerusform>Downloading %n mod</numerusform>
            <numerusform>Downloading %n mods</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CheckWords</name>
    <message numerus="yes">
        <source>%n Workshop mods found</source>
        <translation>
            <numerusform>%n Workshop mod found</numerusform>
            <numerusform>%n Workshop mods found</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n servers</source>
        <translation>
            <numerusform>%n server</numerusform>
            <numerusform>%n servers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n player names</source>
        <translation>
            <numerusform>%n player name</numerusform>
            <numerusform>%n player names</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n offline profiles</source>
        <translation>
            <numerusform>%n offline profile</numerusform>
            <numerusform>%n offline profiles</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>DW</name>
    <message numerus="yes">
        <source>%n days ago</source>
        <translation>
            <numerusform>%n day ago</numerusform>
            <numerusform>%n days ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n weeks ago</source>
        <translation>
            <numerusform>%n week ago</numerusform>
            <numerusform>%n weeks ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n months ago</source>
        <translation>
            <numerusform>%n month ago</numerusform>
            <numerusform>%n months ago</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MW</name>
    <message numerus="yes">
        <source>%n days ago</source>
        <translation>
            <numerusform>%n day ago</numerusform>
            <numerusform>%n days ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n months ago</source>
        <translation>
            <numerusform>%n month ago</numerusform>
            <numerusform>%n months ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>needed by %n servers</source>
        <translation>
            <numerusform>needed by %n server</numerusform>
            <numerusform>needed by %n servers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>differs from %n servers</source>
        <translation>
            <numerusform>differs from %n server</numerusform>
            <numerusform>differs from %n servers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n profiles</source>
        <translation>
            <numerusform>%n profile</numerusform>
            <numerusform>%n profiles</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n servers</source>
        <translation>
            <numerusform>%n server</numerusform>
            <numerusform>%n servers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Uninstalled %n mods</source>
        <translation>
            <numerusform>Uninstalled %n mod</numerusform>
            <numerusform>Uninstalled %n mods</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Checked %n mods: their files match Steam&apos;s</source>
        <translation>
            <numerusform>Checked %n mod: its files match Steam&apos;s</numerusform>
            <numerusform>Checked %n mods: their files match Steam&apos;s</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n damaged mods are downloading again</source>
        <translation>
            <numerusform>%n damaged mod is downloading again</numerusform>
            <numerusform>%n damaged mods are downloading again</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Collection added: %n mods to download</source>
        <translation>
            <numerusform>Collection added: %n mod to download</numerusform>
            <numerusform>Collection added: %n mods to download</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message numerus="yes">
        <source>Checking %n servers…</source>
        <translation>
            <numerusform>Checking %n server…</numerusform>
            <numerusform>Checking %n servers…</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Mc</name>
    <message numerus="yes">
        <source>%n mods installed</source>
        <translation>
            <numerusform>%n mod installed</numerusform>
            <numerusform>%n mods installed</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Found %n installed mods Tarnik wasn&apos;t showing: {}</source>
        <translation>
            <numerusform>Found %n installed mod Tarnik wasn&apos;t showing: {}</numerusform>
            <numerusform>Found %n installed mods Tarnik wasn&apos;t showing: {}</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Checking… reading %n Steam libraries</source>
        <translation>
            <numerusform>Checking… reading %n Steam library</numerusform>
            <numerusform>Checking… reading %n Steam libraries</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Checked {}: {}. Couldn&apos;t read your Steam libraries on {}, so their mods were left as they were.</source>
        <translation>
            <numerusform>Checked {}: {}. Couldn&apos;t read your Steam library on {}, so its mods were left as they were.</numerusform>
            <numerusform>Checked {}: {}. Couldn&apos;t read your Steam libraries on {}, so their mods were left as they were.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Checked {}: {}. Found %n Tarnik wasn&apos;t showing: {}.</source>
        <translation>
            <numerusform>Checked {}: {}. Found %n Tarnik wasn&apos;t showing: {}.</numerusform>
            <numerusform>Checked {}: {}. Found %n Tarnik wasn&apos;t showing: {}.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ModsScreen</name>
    <message numerus="yes">
        <source>Checked %n mods at</source>
        <translation>
            <numerusform>Checked %n mod at</numerusform>
            <numerusform>Checked %n mods at</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Presence</name>
    <message numerus="yes">
        <source>{} | %n players</source>
        <translation>
            <numerusform>{} | %n player</numerusform>
            <numerusform>{} | %n players</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SW</name>
    <message numerus="yes">
        <source>Measured %n min ago.</source>
        <translation>
            <numerusform>Measured %n min ago.</numerusform>
            <numerusform>Measured %n min ago.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Measured %n h ago.</source>
        <translation>
            <numerusform>Measured %n h ago.</numerusform>
            <numerusform>Measured %n h ago.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Says</name>
    <message numerus="yes">
        <source>%n mods to download</source>
        <translation>
            <numerusform>%n mod to download</numerusform>
            <numerusform>%n mods to download</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n mods aren&apos;t ready</source>
        <translation>
            <numerusform>%n mod isn&apos;t ready</numerusform>
            <numerusform>%n mods aren&apos;t ready</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SkipPanel</name>
    <message numerus="yes">
        <source>Launch without %n mods?</source>
        <translation>
            <numerusform>Launch without %n mod?</numerusform>
            <numerusform>Launch without %n mods?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Words</name>
    <message numerus="yes">
        <source>%n days</source>
        <translation>
            <numerusform>%n day</numerusform>
            <numerusform>%n days</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n days ago</source>
        <translation>
            <numerusform>%n day ago</numerusform>
            <numerusform>%n days ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n months ago</source>
        <translation>
            <numerusform>%n month ago</numerusform>
            <numerusform>%n months ago</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n years ago</source>
        <translation>
            <numerusform>%n year ago</numerusform>
            <numerusform>%n years ago</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>HelpScreen</name>
    <message numerus="yes">
        <source>Help in English · %n topics</source>
        <translation>
            <numerusform>Help in English · %n topic</numerusform>
            <numerusform>Help in English · %n topics</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n topics mention “{}”</source>
        <translation>
            <numerusform>%n topic mentions “{}”</numerusform>
            <numerusform>%n topics mention “{}”</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>JoinPanel</name>
    <message numerus="yes">
        <source>%n DayZ servers answer at {}. Which one?</source>
        <translation>
            <numerusform>%n DayZ server answers at {}. Which one?</numerusform>
            <numerusform>%n DayZ servers answer at {}. Which one?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MUninstallPanel</name>
    <message numerus="yes">
        <source>Can&apos;t uninstall %n mods</source>
        <translation>
            <numerusform>Can&apos;t uninstall %n mod</numerusform>
            <numerusform>Can&apos;t uninstall %n mods</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Uninstall %n mods?</source>
        <translation>
            <numerusform>Uninstall %n mod?</numerusform>
            <numerusform>Uninstall %n mods?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Uninstall %n unused mods?</source>
        <translation>
            <numerusform>Uninstall %n unused mod?</numerusform>
            <numerusform>Uninstall %n unused mods?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n saved servers</source>
        <translation>
            <numerusform>%n saved server</numerusform>
            <numerusform>%n saved servers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n offline profiles</source>
        <translation>
            <numerusform>%n offline profile</numerusform>
            <numerusform>%n offline profiles</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n mods</source>
        <translation>
            <numerusform>%n mod</numerusform>
            <numerusform>%n mods</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Uninstall %n mods</source>
        <translation>
            <numerusform>Uninstall %n mod</numerusform>
            <numerusform>Uninstall %n mods</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MCollectionPanel</name>
    <message numerus="yes">
        <source>%n mods</source>
        <translation>
            <numerusform>%n mod</numerusform>
            <numerusform>%n mods</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>MLoadOrderPanel</name>
    <message numerus="yes">
        <source>%n mods, in the order DayZ loads them</source>
        <translation>
            <numerusform>%n mod, in the order DayZ loads them</numerusform>
            <numerusform>%n mods, in the order DayZ loads them</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>OverlayScreen</name>
    <message numerus="yes">
        <source>%n servers</source>
        <translation>
            <numerusform>%n server</numerusform>
            <numerusform>%n servers</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n groups</source>
        <translation>
            <numerusform>%n group</numerusform>
            <numerusform>%n groups</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n offline profiles</source>
        <translation>
            <numerusform>%n offline profile</numerusform>
            <numerusform>%n offline profiles</numerusform>
        </translation>
    </message>
</context>
</TS>
