<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="cs_CZ">
<context>
    <name>tk7</name>
    <message>
        <source>„%1“</source>
        <translation>“%1”</translation>
    </message>
    <message>
        <source>Kalibrace zvukové karty</source>
        <translation>Sound card calibration</translation>
    </message>
    <message>
        <source>1. Zdroj. Generátor hraje plnou amplitudou při %1 Hz. Změřte multimetrem efektivní napětí (RMS) na výstupu generátoru a zadejte ho ve voltech:</source>
        <extracomment>Three lines of 536 pixels at most.</extracomment>
        <translation>1. Source. The generator plays at full amplitude at %1 Hz. Measure the RMS voltage at the generator&apos;s output with a multimeter and type it in volts:</translation>
    </message>
    <message>
        <source>2. Voltmetr. Propojte výstup generátoru se vstupem napětí jednotky TK7: voltmetr se srovná s kalibrovaným zdrojem.</source>
        <extracomment>Two lines of 536 pixels at most.</extracomment>
        <translation>2. Voltmeter. Connect the generator&apos;s output to the voltage input of the TK7 unit: the voltmeter is matched to the calibrated source.</translation>
    </message>
    <message>
        <source>3. Ampérmetr. Zapojte k výstupu generátoru přes jednotku TK7 rezistor a zadejte jeho odpor v ohmech: proud je napětí na voltmetru dělené odporem.</source>
        <extracomment>Two lines of 536 pixels at most.</extracomment>
        <translation>3. Ammeter. Connect a resistor to the generator&apos;s output through the TK7 unit and type its resistance in ohms: the current is the voltmeter&apos;s voltage divided by it.</translation>
    </message>
    <message>
        <source>použít</source>
        <extracomment>A button 90 pixels wide that takes the step&apos;s factor.</extracomment>
        <translation>apply</translation>
    </message>
    <message>
        <source>výchozí hodnoty</source>
        <extracomment>A button 120 pixels wide: every factor back to 1, and no response.</extracomment>
        <translation>defaults</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Zrušit</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Výstup %1, vstup %2. Součinitel 1 je kalibrace podle návrhu; každý násobí údaj svého přístroje.</source>
        <translation>Output %1, input %2. A factor of 1 is the designed calibration; each multiplies its instrument&apos;s reading.</translation>
    </message>
    <message>
        <source>Zdroj %1 V     Voltmetr %2 V     Ampérmetr %3 mA</source>
        <translation>Source %1 V     Voltmeter %2 V     Ammeter %3 mA</translation>
    </message>
    <message>
        <source>Součinitele: zdroj %1, voltmetr %2, ampérmetr %3</source>
        <translation>Factors: source %1, voltmeter %2, ammeter %3</translation>
    </message>
    <message>
        <source>zdroje</source>
        <translation>source</translation>
    </message>
    <message>
        <source>voltmetru</source>
        <translation>voltmeter</translation>
    </message>
    <message>
        <source>ampérmetru</source>
        <translation>ammeter</translation>
    </message>
    <message>
        <source> Součinitel %1 se nezměnil.</source>
        <translation> The %1 factor is unchanged.</translation>
    </message>
    <message>
        <source>Součinitel %1 je %2; uloží se tlačítkem OK.</source>
        <translation>The %1 factor is %2; OK stores it.</translation>
    </message>
    <message>
        <source>%1 není číslo: zadejte například 1,71 nebo 1.71.</source>
        <translation>%1 is not a number: type, for example, 1.71 or 1,71.</translation>
    </message>
    <message>
        <source>Zadaná hodnota musí být větší než nula.</source>
        <translation>The value must be greater than zero.</translation>
    </message>
    <message>
        <source>Přístroj nic neměří: zkontrolujte zapojení.</source>
        <translation>The instrument measures nothing: check the wiring.</translation>
    </message>
    <message>
        <source>Vychází součinitel %1, mimo rozsah %2 až %3: zkontrolujte zapojení a zadanou hodnotu.</source>
        <translation>That gives a factor of %1, outside %2 to %3: check the wiring and the value typed.</translation>
    </message>
    <message>
        <source>Zvuková karta</source>
        <translation>Sound card</translation>
    </message>
    <message>
        <source>Výstup generátoru (přehrávání):</source>
        <translation>Generator output (playback):</translation>
    </message>
    <message>
        <source>Vstup měřicí jednotky TK7 (záznam):</source>
        <translation>TK7 unit input (recording):</translation>
    </message>
    <message>
        <source>Volba platí hned po stisku OK a zapamatuje se pro příští spuštění. Virtuální karta (sim) zastupuje kartu i jednotku TK7 zároveň, proto platí pro oba směry.</source>
        <extracomment>Three lines of 456 pixels at most.</extracomment>
        <translation>The choice applies as soon as you press OK and is kept for the next start. The virtual card (sim) stands for both the card and the TK7 unit, so it applies to both directions.</translation>
    </message>
    <message>
        <source>   ručně</source>
        <translation>   manual</translation>
    </message>
    <message>
        <source>automaticky</source>
        <translation>automatic</translation>
    </message>
    <message>
        <source>       ručně </source>
        <translation>       manual </translation>
    </message>
    <message>
        <source>Nové přístroje ke zvukové kartě SB AUDIGY (REC MAX) a měřicí jednotce TK7 (200 mA, 1 V)   Varnholt</source>
        <translation>New instruments for the SB AUDIGY sound card (REC MAX) and the TK7 measuring unit (200 mA, 1 V)   Varnholt</translation>
    </message>
    <message>
        <source>amplituda</source>
        <translation>amplitude</translation>
    </message>
    <message>
        <source> nastavení amplitudy</source>
        <translation> amplitude setting</translation>
    </message>
    <message>
        <source>REGULACE AMPLITUDY     GENERÁTORU   HARMONICKÉHO    NAPĚTÍ</source>
        <extracomment>A strip below the sliders, seen only in a taller window; blanks part the words.</extracomment>
        <translation>AMPLITUDE CONTROL     OF THE   SINE-WAVE    GENERATOR</translation>
    </message>
    <message>
        <source>st ampérmetr</source>
        <translation>AC ammeter</translation>
    </message>
    <message>
        <source>st.  voltmetr</source>
        <translation>AC  voltmeter</translation>
    </message>
    <message>
        <source>st. zdroj </source>
        <translation>AC source </translation>
    </message>
    <message>
        <source>ampérmetr</source>
        <extracomment>The instrument&apos;s name under its unit on the dial&apos;s badge, 83 pixels wide.</extracomment>
        <translation>ammeter</translation>
    </message>
    <message>
        <source>voltmetr</source>
        <extracomment>The instrument&apos;s name under its unit on the dial&apos;s badge, 83 pixels wide.</extracomment>
        <translation>voltmeter</translation>
    </message>
    <message>
        <source>střídavý zdroj</source>
        <extracomment>The instrument&apos;s name under its unit on the dial&apos;s badge, 83 pixels wide.</extracomment>
        <translation>AC source</translation>
    </message>
    <message>
        <source>krok změny frekvence                                           Hz                                          </source>
        <extracomment>Label of the step&apos;s value box and of the drop-down; the words end before the drop-down (112 pixels), the unit follows the value box (from 235 pixels).</extracomment>
        <translation>frequency step                                                        Hz</translation>
    </message>
    <message>
        <source>od frekvence                  Hz</source>
        <extracomment>Label of the value box of the first frequency: words within 72 pixels, the unit after 117.</extracomment>
        <translation>from                                 Hz</translation>
    </message>
    <message>
        <source>do frekvence                Hz</source>
        <extracomment>Label of the value box of the last frequency: words within 68 pixels, the unit after 109.</extracomment>
        <translation>to                                  Hz</translation>
    </message>
    <message>
        <source>prodleva mezi kroky           sec</source>
        <extracomment>Label of the value box of the delay: words within 101 pixels, the unit after 126.</extracomment>
        <translation>delay between steps           sec</translation>
    </message>
    <message>
        <source>zrušit</source>
        <extracomment>Button of the sweep panel, 35 pixels wide: it stops the sweep and closes the panel.</extracomment>
        <translation>close</translation>
    </message>
    <message>
        <source>     volba   &amp;VOLTMETRU                                                          </source>
        <extracomment>Menu title; the blanks lay the three designed titles out along the menu bar.</extracomment>
        <translation>     view   &amp;VOLTMETER                    </translation>
    </message>
    <message>
        <source>ručkový střídavý voltmetr </source>
        <translation>analog AC voltmeter</translation>
    </message>
    <message>
        <source>digitální střídavý voltmetr </source>
        <translation>digital AC voltmeter</translation>
    </message>
    <message>
        <source>NEZOBRAZIT VOLTMETR</source>
        <translation>HIDE VOLTMETER</translation>
    </message>
    <message>
        <source>střídavý</source>
        <translation>AC</translation>
    </message>
    <message>
        <source>         volba   &amp;AMPÉRMETRU               </source>
        <extracomment>Menu title; the blanks lay the three designed titles out along the menu bar.</extracomment>
        <translation>     view   &amp;AMMETER                    </translation>
    </message>
    <message>
        <source>ručkový střídavý ampérmetr </source>
        <translation>analog AC ammeter</translation>
    </message>
    <message>
        <source>digitální střídavý ampérmetr </source>
        <translation>digital AC ammeter</translation>
    </message>
    <message>
        <source>NEZOBRAZIT AMPÉRMETR</source>
        <translation>HIDE AMMETER</translation>
    </message>
    <message>
        <source>                                                            volba   &amp;ZDROJE </source>
        <extracomment>Menu title; the blanks lay the three designed titles out along the menu bar.</extracomment>
        <translation>     view   &amp;SOURCE                    </translation>
    </message>
    <message>
        <source>ručkový voltmetr střídavého zdroje </source>
        <translation>analog voltmeter of the AC source</translation>
    </message>
    <message>
        <source>digitální voltmetr střídavého zdroje </source>
        <translation>digital voltmeter of the AC source</translation>
    </message>
    <message>
        <source>digitální voltmetr střídavého zdroje  a digitální měřič frekvence </source>
        <translation>digital voltmeter of the AC source  and digital frequency meter</translation>
    </message>
    <message>
        <source>automatický generátor</source>
        <translation>automatic generator</translation>
    </message>
    <message>
        <source>NEZOBRAZIT VOLTMETR ZDROJE</source>
        <translation>HIDE SOURCE VOLTMETER</translation>
    </message>
    <message>
        <source>frekvence [%1Hz]</source>
        <extracomment>The frequency slider&apos;s label, 121 pixels wide; %1 is the frequency.</extracomment>
        <translation>frequency [%1Hz]</translation>
    </message>
    <message>
        <source>Přístroje ke zvukové kartě a měřicí jednotce TK7 (200 mA, 1 V)</source>
        <translation>Instruments for the sound card and the TK7 measuring unit (200 mA, 1 V)</translation>
    </message>
    <message>
        <source>%1 ztlumený</source>
        <translation>%1 muted</translation>
    </message>
    <message>
        <source>%1 %2 % místo 100 %</source>
        <translation>%1 %2 % instead of 100 %</translation>
    </message>
    <message>
        <source>%1 %2 % místo 100 % a ztlumený</source>
        <translation>%1 %2 % instead of 100 % and muted</translation>
    </message>
    <message>
        <source>výstup</source>
        <translation>output</translation>
    </message>
    <message>
        <source>záznam</source>
        <translation>recording</translation>
    </message>
    <message>
        <source>Hlasitost není plná: %1 – přístroje proto neukazují správně.</source>
        <translation>The volume is not full: %1 – so the instruments do not read true.</translation>
    </message>
    <message>
        <source>nastavit 100 %</source>
        <extracomment>Button of the level notice, 120 pixels wide: sets the output and the capture to full.</extracomment>
        <translation>set to 100 %</translation>
    </message>
    <message>
        <source>zavřít</source>
        <extracomment>Button of the settings notice, 120 pixels wide.</extracomment>
        <translation>close</translation>
    </message>
    <message>
        <source>fáze</source>
        <translation>phase</translation>
    </message>
    <message>
        <source>fáze [°]</source>
        <translation>phase [°]</translation>
    </message>
    <message>
        <source>běh</source>
        <translation>run</translation>
    </message>
    <message>
        <source>bodů</source>
        <translation>points</translation>
    </message>
    <message>
        <source>od [Hz]</source>
        <translation>from [Hz]</translation>
    </message>
    <message>
        <source>do [Hz]</source>
        <translation>to [Hz]</translation>
    </message>
    <message>
        <source>Výsledky měření</source>
        <translation>Measurement results</translation>
    </message>
    <message>
        <source>Export CSV</source>
        <extracomment>Buttons 142 pixels wide.</extracomment>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>Export PNG</source>
        <translation>Export PNG</translation>
    </message>
    <message>
        <source>Export SVG</source>
        <translation>Export SVG</translation>
    </message>
    <message>
        <source>Kopírovat tabulku</source>
        <translation>Copy table</translation>
    </message>
    <message>
        <source>Smazat běh</source>
        <translation>Delete run</translation>
    </message>
    <message>
        <source>Smazat vše</source>
        <translation>Delete all</translation>
    </message>
    <message>
        <source>Běh %1</source>
        <translation>Run %1</translation>
    </message>
    <message>
        <source>Zatím žádné měření.</source>
        <translation>No measurement yet.</translation>
    </message>
    <message>
        <source>rezonance %1 Hz</source>
        <translation>resonance %1 Hz</translation>
    </message>
    <message>
        <source>min %1 Hz</source>
        <translation>min %1 Hz</translation>
    </message>
    <message>
        <source>max %1 Hz</source>
        <translation>max %1 Hz</translation>
    </message>
    <message>
        <source>Není vybrán žádný běh.</source>
        <translation>No run is selected.</translation>
    </message>
    <message>
        <source>CSV se nepodařilo uložit: %1</source>
        <translation>The CSV could not be saved: %1</translation>
    </message>
    <message>
        <source>Obrázek se nepodařilo uložit: %1</source>
        <translation>The picture could not be saved: %1</translation>
    </message>
    <message>
        <source>zdroj [V]</source>
        <translation>source [V]</translation>
    </message>
    <message>
        <source>voltmetr [V]</source>
        <translation>voltmeter [V]</translation>
    </message>
    <message>
        <source>ampérmetr [mA]</source>
        <translation>ammeter [mA]</translation>
    </message>
    <message>
        <source>neodpovídá sériovému R–C ani R–L</source>
        <translation>fits neither a series R–C nor a series R–L</translation>
    </message>
    <message>
        <source>sériové R–C: R = %1, C = %2</source>
        <translation>series R–C: R = %1, C = %2</translation>
    </message>
    <message>
        <source>sériové R–L: R = %1, L = %2</source>
        <translation>series R–L: R = %1, L = %2</translation>
    </message>
    <message>
        <source>rezonance %1 Hz, |Z| %2</source>
        <translation>resonance %1 Hz, |Z| %2</translation>
    </message>
    <message>
        <source>žádný bod s impedancí</source>
        <translation>no point with an impedance</translation>
    </message>
    <message>
        <source>|Z| min %1 při %2 Hz, max %3 při %4 Hz</source>
        <translation>|Z| min %1 at %2 Hz, max %3 at %4 Hz</translation>
    </message>
    <message>
        <source>   fáze %1°</source>
        <translation>   phase %1°</translation>
    </message>
    <message>
        <source>Záznam měření nelze začít: %1</source>
        <translation>Logging cannot start: %1</translation>
    </message>
    <message>
        <source>Záznam měření nebyl dokončen: %1</source>
        <translation>Logging did not finish: %1</translation>
    </message>
    <message>
        <source>Záznam měření se zastavil: %1</source>
        <translation>Logging stopped: %1</translation>
    </message>
    <message>
        <source>Záznam měření do souboru</source>
        <translation>Log measurements to file</translation>
    </message>
    <message>
        <source>stop</source>
        <extracomment>The sweep panel&apos;s button, 35 pixels wide: it starts a sweep, and stops the one running.</extracomment>
        <translation>stop</translation>
    </message>
    <message>
        <source>start</source>
        <translation>start</translation>
    </message>
    <message>
        <source>&amp;Nástroje</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>Katalog textů v jazyce „%1“ nebyl nalezen (tk7bench_%1.qm); texty zůstávají české.</source>
        <translation>The catalogue of texts for “%1” was not found (tk7bench_%1.qm); the texts stay Czech.</translation>
    </message>
    <message>
        <source>katalog textů tk7bench_%1.qm nebyl nalezen, texty zůstávají české</source>
        <translation>catalogue tk7bench_%1.qm not found, the texts stay Czech</translation>
    </message>
    <message>
        <source>zařízení pro měření (záznam) jen pro toto spuštění</source>
        <translation>device for measuring (recording), for this run only</translation>
    </message>
    <message>
        <source>zařízení pro generátor (přehrávání) jen pro toto spuštění</source>
        <translation>device for the generator (playback), for this run only</translation>
    </message>
    <message>
        <source>virtuální zvuková karta místo skutečné (jako TK7BENCH_AUDIO=sim)</source>
        <translation>the virtual sound card instead of a real one (as TK7BENCH_AUDIO=sim)</translation>
    </message>
    <message>
        <source>jazyk oken a textů jen pro toto spuštění: cs čeština, en angličtina</source>
        <translation>language of the windows and texts, for this run only: cs Czech, en English</translation>
    </message>
    <message>
        <source>vypíše zvuková zařízení (ID, směr, popis) a skončí</source>
        <translation>lists the sound devices (ID, direction, description) and exits</translation>
    </message>
    <message>
        <source>vypíše tuto nápovědu a skončí</source>
        <translation>prints this help and exits</translation>
    </message>
    <message>
        <source>vypíše verzi programu a skončí</source>
        <translation>prints the program&apos;s version and exits</translation>
    </message>
    <message>
        <source>nečekaný argument &apos;%1&apos;</source>
        <translation>unexpected argument &apos;%1&apos;</translation>
    </message>
    <message>
        <source>--%1 potřebuje ID zařízení</source>
        <translation>--%1 needs a device ID</translation>
    </message>
    <message>
        <source>--language bere cs nebo en, ne &apos;%1&apos;</source>
        <translation>--language takes cs or en, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>není k dispozici žádný displej pro okno (nastavte DISPLAY nebo WAYLAND_DISPLAY, bez displeje QT_QPA_PLATFORM=offscreen)</source>
        <translation>no display to open the window on (set DISPLAY or WAYLAND_DISPLAY; without a display, QT_QPA_PLATFORM=offscreen)</translation>
    </message>
    <message>
        <source>Soubor nastavení „%1“ nelze přečíst; platí výchozí nastavení a změny se do něj v tomto běhu neuloží.</source>
        <translation>The settings file “%1” cannot be read; the defaults apply, and changes are not saved to it in this run.</translation>
    </message>
    <message>
        <source>Soubor nastavení „%1“ je poškozený a nelze ho odložit stranou; platí výchozí nastavení a změny se do něj v tomto běhu neuloží.</source>
        <translation>The settings file “%1” is damaged and cannot be moved aside; the defaults apply, and changes are not saved to it in this run.</translation>
    </message>
    <message>
        <source>Soubor nastavení „%1“ je poškozený; byl uložen jako „%2“ a platí výchozí nastavení.</source>
        <translation>The settings file “%1” is damaged; it was kept as “%2” and the defaults apply.</translation>
    </message>
    <message>
        <source>Nastavení nelze uložit do „%1“; změny platí jen do konce tohoto běhu.</source>
        <translation>The settings cannot be saved to “%1”; changes last until this run ends.</translation>
    </message>
    <message>
        <source>virtuální zvuková karta tk7bench s virtuální jednotkou TK7</source>
        <translation>tk7bench virtual sound card with a virtual TK7 unit</translation>
    </message>
    <message>
        <source>Zvuková karta: virtuální zvuková karta (sim), která zastupuje kartu i měřicí jednotku TK7.</source>
        <translation>Sound card: the virtual sound card (sim), which stands in for the card and the TK7 measuring unit.</translation>
    </message>
    <message>
        <source>Měření (záznam): %1
Generátor (přehrávání): %2</source>
        <translation>Measurement (recording): %1
Generator (playback): %2</translation>
    </message>
    <message>
        <source>O programu</source>
        <translation>About tk7bench</translation>
    </message>
    <message>
        <source>Svobodný software pod licencí GNU General Public License verze 3 nebo novější (GPL-3.0-or-later), bez jakékoli záruky.</source>
        <extracomment>Two lines of 416 pixels at most.</extracomment>
        <translation>Free software under the GNU General Public License, version 3 or later (GPL-3.0-or-later), with no warranty of any kind.</translation>
    </message>
    <message>
        <source>úsporný režim jen pro toto spuštění: přístroje se měří a kreslí jen po změně, jinak program čeká</source>
        <translation>power saving for this run only: the instruments are measured and drawn only after a change, otherwise the program waits</translation>
    </message>
    <message>
        <source>Zvukový výstup &apos;%1&apos; nelze otevřít.</source>
        <translation>Sound output &apos;%1&apos; could not be opened.</translation>
    </message>
    <message>
        <source>Zvukový vstup &apos;%1&apos; nelze otevřít.</source>
        <translation>Sound input &apos;%1&apos; could not be opened.</translation>
    </message>
    <message>
        <source>Zvukový výstup &apos;%1&apos; nelze spustit.</source>
        <translation>Sound output &apos;%1&apos; could not be started.</translation>
    </message>
    <message>
        <source>Zvukový vstup &apos;%1&apos; nelze spustit.</source>
        <translation>Sound input &apos;%1&apos; could not be started.</translation>
    </message>
    <message>
        <source>Zvukový výstup &apos;%1&apos; přestal fungovat.</source>
        <translation>Sound output &apos;%1&apos; stopped working.</translation>
    </message>
    <message>
        <source>Zvukový vstup &apos;%1&apos; přestal fungovat.</source>
        <translation>Sound input &apos;%1&apos; stopped working.</translation>
    </message>
    <message>
        <source>Operace se podařila.</source>
        <translation>The operation succeeded.</translation>
    </message>
    <message>
        <source>Zvukové zařízení ohlásilo blíže neurčenou chybu.</source>
        <translation>The sound device reported an unspecified error.</translation>
    </message>
    <message>
        <source>Zvukové zařízení je vypnuté.</source>
        <translation>The sound device is switched off.</translation>
    </message>
    <message>
        <source>Zvukové zařízení už používá jiný proud nebo program.</source>
        <translation>The sound device is already in use by another stream or program.</translation>
    </message>
    <message>
        <source>Identifikátor zvukového zařízení není platný (zařízení je možná zavřené).</source>
        <translation>The sound device handle is not valid (the device may be closed).</translation>
    </message>
    <message>
        <source>Není k dispozici žádné zvukové zařízení: nebyla nalezena zvuková karta a neodpovídá žádný zvukový server.</source>
        <translation>No sound device is available: no sound card was found and no sound server answers.</translation>
    </message>
    <message>
        <source>Pro zvukové zařízení není dost paměti.</source>
        <translation>There is not enough memory for the sound device.</translation>
    </message>
    <message>
        <source>Zvukové zařízení neumí, co se po něm žádá.</source>
        <translation>The sound device cannot do what was asked of it.</translation>
    </message>
    <message>
        <source>Tento kód chyby zvuková služba nezná.</source>
        <translation>The error code is not one the sound service knows.</translation>
    </message>
    <message>
        <source>Příznak předaný zvukovému zařízení není platný.</source>
        <translation>A flag given to the sound device is not valid.</translation>
    </message>
    <message>
        <source>Parametr předaný zvukovému zařízení není platný.</source>
        <translation>A parameter given to the sound device is not valid.</translation>
    </message>
    <message>
        <source>Zvukové zařízení nepodporuje tento formát vzorků.</source>
        <translation>The sound device does not support this sample format.</translation>
    </message>
    <message>
        <source>Zvukové zařízení ještě drží buffery ve frontě.</source>
        <translation>The sound device still holds queued buffers.</translation>
    </message>
    <message>
        <source>Hlavička bufferu nebyla připravena.</source>
        <translation>The buffer header has not been prepared.</translation>
    </message>
    <message>
        <source>Zvukové zařízení neumí pracovat synchronně.</source>
        <translation>The sound device cannot work synchronously.</translation>
    </message>
    <message>
        <source>Zvukové zařízení se za chodu ztratilo (bylo odpojeno, nebo se zastavil zvukový server).</source>
        <translation>The sound device was lost while in use (unplugged, or the sound server stopped).</translation>
    </message>
    <message>
        <source>Neznámá chyba zvukové služby %1.</source>
        <translation>Unknown sound service error %1.</translation>
    </message>
    <message>
        <source>poznámka</source>
        <translation>note</translation>
    </message>
    <message>
        <source>výpadek zařízení</source>
        <translation>device lost</translation>
    </message>
    <message>
        <source>signál neustálený</source>
        <translation>signal not steady</translation>
    </message>
    <message>
        <source>Naměřené body zůstávají v programu a zapíší se, jakmile to půjde; jinam je uložíte příkazem „Uložit experiment jako…“.</source>
        <translation>The measured points stay in the program and are written as soon as that works; “Save experiment as…” saves them elsewhere.</translation>
    </message>
    <message>
        <source>Experiment „%1“ nebyl nalezen.</source>
        <translation>Experiment “%1” was not found.</translation>
    </message>
    <message>
        <source>Soubor „%1“ není experiment programu tk7bench.</source>
        <translation>File “%1” is not a tk7bench experiment.</translation>
    </message>
    <message>
        <source>Experiment „%1“ je z novější verze programu (verze souboru %2).</source>
        <translation>Experiment “%1” comes from a newer version of the program (file version %2).</translation>
    </message>
    <message>
        <source>Experiment „%1“ je poškozený: %2</source>
        <translation>Experiment “%1” is damaged: %2</translation>
    </message>
    <message>
        <source>Experiment „%1“ nelze otevřít: %2</source>
        <translation>Experiment “%1” cannot be opened: %2</translation>
    </message>
    <message>
        <source>Soubor zůstává beze změny.</source>
        <translation>The file stays as it was.</translation>
    </message>
    <message>
        <source>Začíná nový experiment.</source>
        <translation>A new experiment begins.</translation>
    </message>
    <message>
        <source>Experiment „%1“ právě zapisuje jiný program: je otevřen jen pro čtení.</source>
        <translation>Another program is writing experiment “%1”: it is open read-only.</translation>
    </message>
    <message>
        <source>Do experimentu „%1“ nelze zapisovat: je otevřen jen pro čtení.</source>
        <translation>Experiment “%1” cannot be written: it is open read-only.</translation>
    </message>
    <message>
        <source>Experiment „%1“ má naměřené běhy, které se nepodařilo zapsat. Uložte jej nejprve příkazem „Uložit experiment jako…“.</source>
        <translation>Experiment “%1” has measured runs that could not be written. Save it first with “Save experiment as…”.</translation>
    </message>
    <message>
        <source>Experiment se nepodařilo uložit: %1</source>
        <translation>The experiment could not be saved: %1</translation>
    </message>
    <message>
        <source>Srovnávací běhy nelze načíst.</source>
        <translation>The comparison runs cannot be read.</translation>
    </message>
    <message>
        <source>Experiment „%1“ nemá žádné běhy.</source>
        <translation>Experiment “%1” has no runs.</translation>
    </message>
    <message>
        <source>Soubor experimentu nelze vytvořit: %1</source>
        <translation>The experiment file cannot be made: %1</translation>
    </message>
    <message>
        <source>Experiment je otevřen jen pro čtení, nové běhy se do něj nezapisují. Uložte jej příkazem „Uložit experiment jako…“.</source>
        <translation>The experiment is open read-only; new runs are not written to it. Save it with “Save experiment as…”.</translation>
    </message>
    <message>
        <source>Experiment se nepodařilo zapsat: %1</source>
        <translation>The experiment could not be written: %1</translation>
    </message>
    <message>
        <source>nový experiment</source>
        <translation>new experiment</translation>
    </message>
    <message>
        <source>Otevřít experiment</source>
        <translation>Open experiment</translation>
    </message>
    <message>
        <source>Uložit experiment jako</source>
        <translation>Save experiment as</translation>
    </message>
    <message>
        <source>soubor experimentu (.tk7exp), který se otevře</source>
        <translation>an experiment file (.tk7exp) to open</translation>
    </message>
    <message>
        <source>srovnání</source>
        <translation>comparison</translation>
    </message>
    <message>
        <source>Přidat srovnání…</source>
        <translation>Add comparison…</translation>
    </message>
    <message>
        <source>Protokol PDF…</source>
        <translation>PDF report…</translation>
    </message>
    <message>
        <source>Poznámky k experimentu:</source>
        <translation>Experiment notes:</translation>
    </message>
    <message>
        <source>Název:</source>
        <extracomment>Labels 76 pixels wide, before the selected run&apos;s name and note.</extracomment>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Poznámka:</source>
        <translation>Note:</translation>
    </message>
    <message>
        <source>Přidat srovnávací běhy</source>
        <translation>Add comparison runs</translation>
    </message>
    <message>
        <source>Protokol PDF</source>
        <translation>PDF report</translation>
    </message>
    <message>
        <source>Měřeno: %1</source>
        <translation>Measured: %1</translation>
    </message>
    <message>
        <source>Vstup: %1, výstup: %2</source>
        <translation>Input: %1, output: %2</translation>
    </message>
    <message>
        <source>Kalibrace: voltmetr × %1, ampérmetr × %2, zdroj × %3</source>
        <translation>Calibration: voltmeter × %1, ammeter × %2, source × %3</translation>
    </message>
    <message>
        <source>Rozmítání od %1 Hz do %2 Hz po %3 Hz, prodleva %4 ms, amplituda %5</source>
        <translation>Sweep from %1 Hz to %2 Hz by %3 Hz, delay %4 ms, amplitude %5</translation>
    </message>
    <message>
        <source>Poznámka: %1</source>
        <translation>Note: %1</translation>
    </message>
    <message>
        <source>Protokol měření</source>
        <translation>Measurement report</translation>
    </message>
    <message>
        <source>Protokol měření – %1</source>
        <translation>Measurement report – %1</translation>
    </message>
    <message>
        <source>Vytvořeno: %1</source>
        <translation>Made: %1</translation>
    </message>
    <message>
        <source>Poznámky k experimentu</source>
        <translation>Experiment notes</translation>
    </message>
    <message>
        <source>Protokol se nepodařilo uložit: %1</source>
        <translation>The report could not be saved: %1</translation>
    </message>
    <message>
        <source>vypíše běh experimentu FILE jako CSV na standardní výstup a skončí</source>
        <translation>prints a run of the experiment FILE as CSV on standard output and exits</translation>
    </message>
    <message>
        <source>číslo běhu pro --export-csv (bez něj poslední běh)</source>
        <translation>the run&apos;s number for --export-csv (without it, the last run)</translation>
    </message>
    <message>
        <source>--run bere číslo běhu, ne &apos;%1&apos;</source>
        <translation>--run takes a run&apos;s number, not &apos;%1&apos;</translation>
    </message>
    <message>
        <source>experiment nelze přečíst: %1</source>
        <translation>the experiment cannot be read: %1</translation>
    </message>
    <message>
        <source>experiment %1 nemá běh %2</source>
        <translation>experiment %1 has no run %2</translation>
    </message>
    <message>
        <source>experiment %1 nemá žádný běh</source>
        <translation>experiment %1 has no runs</translation>
    </message>
    <message>
        <source>standardní výstup nelze zapsat</source>
        <translation>standard output cannot be written</translation>
    </message>
    <message>
        <source>odezva karty neopravena</source>
        <translation>response not corrected</translation>
    </message>
    <message>
        <source>je to složka, ne záznam</source>
        <translation>it is a folder, not a recording</translation>
    </message>
    <message>
        <source>je to roura (FIFO), ne záznam</source>
        <translation>it is a pipe (FIFO), not a recording</translation>
    </message>
    <message>
        <source>je to zařízení, ne záznam</source>
        <translation>it is a device, not a recording</translation>
    </message>
    <message>
        <source>není to obyčejný soubor</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>nelze ho otevřít (%1)</source>
        <translation>it cannot be opened (%1)</translation>
    </message>
    <message>
        <source>není to záznam, který umí přečíst libsndfile (%1)</source>
        <translation>it is not a recording libsndfile can read (%1)</translation>
    </message>
    <message>
        <source>neobsahuje žádný zvuk</source>
        <translation>it holds no sound</translation>
    </message>
    <message>
        <source>jeho %1 snímků za sekundu nelze převést na %2</source>
        <translation>its %1 frames a second cannot be converted to %2</translation>
    </message>
    <message>
        <source>za přehrávání se zkrátil a už nedává žádný zvuk</source>
        <translation>it was cut short while it played and gives no sound any more</translation>
    </message>
    <message>
        <source>Záznam „%1“ (TK7BENCH_SIM_INPUT) nelze přehrát: %2; měří virtuální jednotka.</source>
        <translation>The recording “%1” (TK7BENCH_SIM_INPUT) cannot be played: %2; the virtual unit measures.</translation>
    </message>
    <message>
        <source>Zvukové zařízení tohoto jména nebo čísla neexistuje.</source>
        <translation>There is no sound device of that name or number.</translation>
    </message>
    <message>
        <source>Zavře okno (Enter nebo Esc)</source>
        <translation>Closes the window (Enter or Esc)</translation>
    </message>
    <message>
        <source>Zastavit záznam &amp;měření</source>
        <translation>Stop &amp;logging measurements</translation>
    </message>
    <message>
        <source>Záznam &amp;měření do souboru…</source>
        <translation>&amp;Log measurements to file…</translation>
    </message>
    <message>
        <source>Napětí naměřené multimetrem ve voltech, například 1,85 (Enter: použít)</source>
        <translation>The voltage the multimeter reads, in volts, for example 1.85 (Enter: use)</translation>
    </message>
    <message>
        <source>Spočte součinitel zdroje ze zadaného napětí</source>
        <translation>Computes the source&apos;s factor from the voltage entered</translation>
    </message>
    <message>
        <source>Spočte součinitel voltmetru: voltmetr má ukázat napětí zdroje</source>
        <translation>Computes the voltmeter&apos;s factor: the voltmeter is to read the source&apos;s voltage</translation>
    </message>
    <message>
        <source>Odpor rezistoru v ohmech, například 100 (Enter: použít)</source>
        <translation>The resistor&apos;s resistance in ohms, for example 100 (Enter: use)</translation>
    </message>
    <message>
        <source>Spočte součinitel ampérmetru: proud má být napětí dělené odporem</source>
        <translation>Computes the ammeter&apos;s factor: the current is to be the voltage over the resistance</translation>
    </message>
    <message>
        <source>Vrátí všechny součinitele na 1</source>
        <translation>Sets every factor back to 1</translation>
    </message>
    <message>
        <source>Uloží nalezené součinitele a zavře okno (Enter)</source>
        <translation>Stores the factors found and closes the window (Enter)</translation>
    </message>
    <message>
        <source>Zavře okno beze změny (Esc)</source>
        <translation>Closes the window without a change (Esc)</translation>
    </message>
    <message>
        <source>Zařízení, na kterém hraje generátor: vyberte ze seznamu (Alt+šipka dolů), nebo napište jméno zařízení ALSA</source>
        <translation>The device the generator plays on: choose from the list (Alt+Down), or type an ALSA device name</translation>
    </message>
    <message>
        <source>Zařízení, ze kterého se měří: vyberte ze seznamu (Alt+šipka dolů), nebo napište jméno zařízení ALSA</source>
        <translation>The device the unit is measured from: choose from the list (Alt+Down), or type an ALSA device name</translation>
    </message>
    <message>
        <source>Použije zvolená zařízení a zapamatuje si je (Enter)</source>
        <translation>Uses the devices chosen and remembers them (Enter)</translation>
    </message>
    <message>
        <source>Vyberte nebo napište zařízení výstupu.</source>
        <translation>Choose or type the output device.</translation>
    </message>
    <message>
        <source>Vyberte nebo napište zařízení vstupu.</source>
        <translation>Choose or type the input device.</translation>
    </message>
    <message>
        <source>Virtuální karta (sim) zastupuje kartu i jednotku TK7 zároveň, proto platí pro oba směry: výstup „%1“, vstup „%2“.</source>
        <translation>The virtual card (sim) stands in for the card and the TK7 unit together, so it applies to both directions: output “%1”, input “%2”.</translation>
    </message>
    <message>
        <source>Amplituda generátoru: šipky o 1 dílek, PgUp/PgDn o 10, Home/End nula a plná. Přesně ve voltech: Nástroje → Generátor… (Ctrl+G)</source>
        <translation>Generator amplitude: arrows by 1 step, PgUp/PgDn by 10, Home/End zero and full. Exactly in volts: Tools → Generator… (Ctrl+G)</translation>
    </message>
    <message>
        <source>Frekvence generátoru: šipky o 1 Hz, PgUp/PgDn o 10 Hz, Home/End 20 a 999 Hz. Přesně, i nad 999 Hz: Nástroje → Generátor… (Ctrl+G)</source>
        <translation>Generator frequency: arrows by 1 Hz, PgUp/PgDn by 10 Hz, Home/End 20 and 999 Hz. Exactly, also above 999 Hz: Tools → Generator… (Ctrl+G)</translation>
    </message>
    <message>
        <source>Frekvence, kterou rozmítání začne, v Hz (Tab: další pole)</source>
        <translation>The frequency the sweep starts at, in Hz (Tab: next box)</translation>
    </message>
    <message>
        <source>Frekvence, u které rozmítání skončí, v Hz (Tab: další pole)</source>
        <translation>The frequency the sweep ends at, in Hz (Tab: next box)</translation>
    </message>
    <message>
        <source>O kolik Hz se frekvence mění v každém kroku (Tab: další pole)</source>
        <translation>How many Hz each step changes the frequency by (Tab: next box)</translation>
    </message>
    <message>
        <source>Jak dlouho trvá každý krok, v sekundách (Tab: další pole)</source>
        <translation>How long each step lasts, in seconds (Tab: next box)</translation>
    </message>
    <message>
        <source>Tato volba rozmítání nemění.</source>
        <translation>This choice does not change the sweep.</translation>
    </message>
    <message>
        <source>Spustí rozmítání, běžící zastaví (mezerník, je-li vybráno)</source>
        <translation>Starts the sweep, or stops the one running (Space when focused)</translation>
    </message>
    <message>
        <source>Zastaví rozmítání a zavře panel (mezerník, je-li vybráno)</source>
        <translation>Stops the sweep and closes the panel (Space when focused)</translation>
    </message>
    <message>
        <source>Generátor</source>
        <translation>Generator</translation>
    </message>
    <message>
        <source>Frekvence:</source>
        <translation>Frequency:</translation>
    </message>
    <message>
        <source>Amplituda (zdroj):</source>
        <translation>Amplitude (source):</translation>
    </message>
    <message>
        <source>Použít</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Frekvence v celých hertzích, i nad 999 Hz, kam posuvník nedosáhne (Enter: OK)</source>
        <translation>The frequency in whole hertz, also above 999 Hz, beyond the slider (Enter: OK)</translation>
    </message>
    <message>
        <source>Efektivní napětí zdroje ve voltech, například 1,00 nebo 1.00 (Enter: OK)</source>
        <translation>The source&apos;s RMS voltage in volts, for example 1.00 (Enter: OK)</translation>
    </message>
    <message>
        <source>Nastaví generátor a nechá okno otevřené</source>
        <translation>Sets the generator and keeps the window open</translation>
    </message>
    <message>
        <source>Nastaví generátor a zavře okno (Enter)</source>
        <translation>Sets the generator and closes the window (Enter)</translation>
    </message>
    <message>
        <source>Zavře okno; co bylo použito, platí dál (Esc)</source>
        <translation>Closes the window; what was applied stays (Esc)</translation>
    </message>
    <message>
        <source>Hz (%1 až %2)</source>
        <translation>Hz (%1 to %2)</translation>
    </message>
    <message>
        <source>V (0 až %1)</source>
        <translation>V (0 to %1)</translation>
    </message>
    <message>
        <source>Frekvence musí být celé číslo od %1 do %2 Hz.</source>
        <translation>The frequency must be a whole number from %1 to %2 Hz.</translation>
    </message>
    <message>
        <source>Napětí musí být číslo od 0 do %1 V.</source>
        <translation>The voltage must be a number from 0 to %1 V.</translation>
    </message>
    <message>
        <source>Generátor hraje %1 Hz, zdroj %2 V (posuvník amplitudy %3).</source>
        <translation>The generator plays %1 Hz, source %2 V (amplitude slider at %3).</translation>
    </message>
    <message>
        <source>Nastaví výstup i záznam na 100 % a zruší ztlumení (mezerník, je-li vybráno)</source>
        <translation>Sets the output and the capture to 100 % and unmutes them (Space when focused)</translation>
    </message>
    <message>
        <source>Zavře oznámení (mezerník, je-li vybráno)</source>
        <translation>Closes the notice (Space when focused)</translation>
    </message>
    <message>
        <source>&amp;Generátor…</source>
        <translation>&amp;Generator…</translation>
    </message>
    <message>
        <source>&amp;Zvuková karta…</source>
        <translation>&amp;Sound card…</translation>
    </message>
    <message>
        <source>&amp;Kalibrace…</source>
        <translation>&amp;Calibration…</translation>
    </message>
    <message>
        <source>&amp;Výsledky rozmítání…</source>
        <translation>Sweep &amp;results…</translation>
    </message>
    <message>
        <source>&amp;Nový experiment</source>
        <translation>New &amp;experiment</translation>
    </message>
    <message>
        <source>Otevřít e&amp;xperiment…</source>
        <translation>Open e&amp;xperiment…</translation>
    </message>
    <message>
        <source>&amp;Uložit experiment jako…</source>
        <translation>Sa&amp;ve experiment as…</translation>
    </message>
    <message>
        <source>&amp;Poslední experimenty</source>
        <translation>Recen&amp;t experiments</translation>
    </message>
    <message>
        <source>Úsporný &amp;režim</source>
        <translation>&amp;Power saving</translation>
    </message>
    <message>
        <source>&amp;O programu…</source>
        <translation>&amp;About…</translation>
    </message>
    <message>
        <source>Kon&amp;ec</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>Nástroje (Alt+N): generátor, zvuková karta, kalibrace, výsledky, jazyk…</source>
        <extracomment>The tools title&apos;s tooltip; the title shows an icon only. The key is the title&apos;s access key.</extracomment>
        <translation>Tools (Alt+T): generator, sound card, calibration, results, language…</translation>
    </message>
    <message>
        <source>&amp;Jazyk</source>
        <translation>La&amp;nguage</translation>
    </message>
    <message>
        <source>Změřilo se příliš málo frekvencí.</source>
        <translation>Too few frequencies were measured.</translation>
    </message>
    <message>
        <source>Při %1 Hz se nepodařilo naměřit ustálený signál: zkontrolujte zapojení.</source>
        <translation>No steady signal could be measured at %1 Hz: check the wiring.</translation>
    </message>
    <message>
        <source>Při %1 Hz neteče proud: obvod je přerušený.</source>
        <translation>No current flows at %1 Hz: the circuit is open.</translation>
    </message>
    <message>
        <source>Při %1 Hz není na rezistoru napětí: obvod je zkratovaný.</source>
        <translation>There is no voltage across the resistor at %1 Hz: the circuit is shorted.</translation>
    </message>
    <message>
        <source>Rezistor se jeví jako %1 Ω, méně než polovina zadaného odporu: zkontrolujte rezistor a zadanou hodnotu.</source>
        <translation>The resistor reads %1 Ω, less than half the resistance typed: check the resistor and the value.</translation>
    </message>
    <message>
        <source>Rezistor se jeví jako %1 Ω, víc než dvojnásobek zadaného odporu: zkontrolujte rezistor a zadanou hodnotu.</source>
        <translation>The resistor reads %1 Ω, more than twice the resistance typed: check the resistor and the value.</translation>
    </message>
    <message>
        <source>Při %1 Hz se údaj liší o %2 dB od ostatních frekvencí, víc než u kterékoli karty: je zapojen jen rezistor?</source>
        <translation>At %1 Hz the reading differs by %2 dB from the other frequencies, more than any card&apos;s: is only the resistor connected?</translation>
    </message>
    <message>
        <source>Kanály karty jsou proti sobě posunuty o %1 µs, víc než u kterékoli karty: zkontrolujte zapojení.</source>
        <translation>The card&apos;s channels are %1 µs apart, more than any card&apos;s: check the wiring.</translation>
    </message>
    <message>
        <source>Při %1 Hz má rezistor fázi %2°, víc než u kterékoli karty: nejsou přívody proudu prohozené a je zapojen jen rezistor?</source>
        <translation>At %1 Hz the resistor reads a phase of %2°, more than any card gives: are the current leads swapped, and is only the resistor connected?</translation>
    </message>
    <message>
        <source> Odezva karty se nezměnila.</source>
        <translation> The card&apos;s response is unchanged.</translation>
    </message>
    <message>
        <source>4. Odezva karty. Zapojte místo měřeného prvku přesný rezistor a zadejte jeho odpor v ohmech: generátor projde frekvence od 20 Hz do 10 kHz a změří, jak se oba kanály karty liší v zesílení a fázi. O tento rozdíl se pak opravují impedance.</source>
        <extracomment>Three lines of 536 pixels at most.</extracomment>
        <translation>4. Card response. Put a precise resistor in place of the device and type its resistance in ohms: the generator plays 20 Hz to 10 kHz and measures how the card&apos;s two channels differ in gain and phase. Impedances are then corrected by that difference.</translation>
    </message>
    <message>
        <source>Měření odezvy přerušeno. Odezva karty se nezměnila.</source>
        <translation>Measurement of the response stopped. The card&apos;s response is unchanged.</translation>
    </message>
    <message>
        <source>Odezva karty je změřena; uloží se tlačítkem OK.</source>
        <translation>The card&apos;s response is measured; OK stores it.</translation>
    </message>
    <message>
        <source>Zvukové zařízení přestalo pracovat.</source>
        <translation>A sound device stopped working.</translation>
    </message>
    <message>
        <source>přerušit</source>
        <extracomment>A button 90 pixels wide: measures the card&apos;s response, and stops a measurement that runs.</extracomment>
        <translation>stop</translation>
    </message>
    <message>
        <source>změřit</source>
        <translation>measure</translation>
    </message>
    <message>
        <source>Měří se %1 Hz (%2 z %3)…</source>
        <translation>Measuring %1 Hz (%2 of %3)…</translation>
    </message>
    <message>
        <source>Odezva karty změřena od %1 Hz do %2 Hz, proudový kanál zpožděn o %3 µs.</source>
        <translation>Card response measured from %1 Hz to %2 Hz, current channel %3 µs late.</translation>
    </message>
    <message>
        <source>Odezva karty není změřena: impedance se neopravují.</source>
        <translation>The card&apos;s response is not measured: impedances are not corrected.</translation>
    </message>
    <message>
        <source>Všechny součinitele jsou 1 a odezva se neopravuje, kalibrace podle návrhu; uloží se tlačítkem OK.</source>
        <translation>All factors are 1 and the response is not corrected, the designed calibration; OK stores it.</translation>
    </message>
    <message>
        <source>odezva karty opravena</source>
        <translation>response corrected</translation>
    </message>
    <message>
        <source>Osciloskop</source>
        <extracomment>The scope window&apos;s title.</extracomment>
        <translation>Scope</translation>
    </message>
    <message>
        <source>&amp;Podržet</source>
        <extracomment>Check box: the scope keeps the block it shows while new ones come.</extracomment>
        <translation>&amp;Hold</translation>
    </message>
    <message>
        <source>kurzor 1</source>
        <translation>cursor 1</translation>
    </message>
    <message>
        <source>kurzor 2</source>
        <translation>cursor 2</translation>
    </message>
    <message>
        <source>počet period: %1</source>
        <extracomment>Beside the slider of how many periods of the tone the scope shows.</extracomment>
        <translation>periods: %1</translation>
    </message>
    <message>
        <source>žádný signál</source>
        <extracomment>The scope&apos;s status: no input block has come, or the input stopped.</extracomment>
        <translation>no signal</translation>
    </message>
    <message>
        <source>kmitočet f</source>
        <translation>frequency f</translation>
    </message>
    <message>
        <source>napětí U</source>
        <translation>voltage U</translation>
    </message>
    <message>
        <source>proud I</source>
        <translation>current I</translation>
    </message>
    <message>
        <source>impedance |Z|</source>
        <translation>impedance |Z|</translation>
    </message>
    <message>
        <source>fáze φ</source>
        <translation>phase φ</translation>
    </message>
    <message>
        <source>odpor R</source>
        <translation>resistance R</translation>
    </message>
    <message>
        <source>reaktance X</source>
        <translation>reactance X</translation>
    </message>
    <message>
        <source>činitel jakosti Q</source>
        <translation>quality factor Q</translation>
    </message>
    <message>
        <source>ztrátový činitel D</source>
        <translation>dissipation factor D</translation>
    </message>
    <message>
        <source>zkreslení U (THD)</source>
        <translation>distortion of U (THD)</translation>
    </message>
    <message>
        <source>zkreslení I (THD)</source>
        <translation>distortion of I (THD)</translation>
    </message>
    <message>
        <source>kapacita C (sériová)</source>
        <translation>capacitance C (series)</translation>
    </message>
    <message>
        <source>indukčnost L (sériová)</source>
        <translation>inductance L (series)</translation>
    </message>
    <message>
        <source>kapacita C / indukčnost L</source>
        <translation>capacitance C / inductance L</translation>
    </message>
    <message>
        <source>Δt = %1 ms, fáze %2°</source>
        <extracomment>The time between the scope&apos;s two cursors and the phase of the tone it spans.</extracomment>
        <translation>Δt = %1 ms, phase %2°</translation>
    </message>
    <message>
        <source>Os&amp;ciloskop…</source>
        <translation>Sc&amp;ope…</translation>
    </message>
    <message>
        <source>bez spouštění</source>
        <extracomment>Over the waveforms: no rising zero crossing was found, so the picture runs free.</extracomment>
        <translation>not triggered</translation>
    </message>
    <message>
        <source>fázory</source>
        <extracomment>Title of the phasor diagram of the voltage and the current.</extracomment>
        <translation>phasors</translation>
    </message>
    <message>
        <source>impedanční trojúhelník</source>
        <extracomment>Title of the picture of R, X and |Z| as the sides of a right triangle.</extracomment>
        <translation>impedance triangle</translation>
    </message>
    <message>
        <source>Odpor rezistoru místo měřeného prvku v ohmech, například 100 (Enter: změřit)</source>
        <translation>The resistor in place of the device, in ohms, for example 100 (Enter: measure)</translation>
    </message>
    <message>
        <source>Změří odezvu karty od 20 Hz do 10 kHz s rezistorem; během měření je zastaví</source>
        <translation>Measures the card&apos;s response from 20 Hz to 10 kHz with the resistor; during the measurement, stops it</translation>
    </message>
    <message>
        <source>Uloženo do %1</source>
        <translation>Saved to %1</translation>
    </message>
    <message>
        <source>Smazat běh „%1“ i s jeho body?</source>
        <translation>Delete run “%1” with its points?</translation>
    </message>
    <message>
        <source>Smazat</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Ponechat</source>
        <translation>Keep</translation>
    </message>
    <message>
        <source>Smazat všechny běhy (%1) i s jejich body?</source>
        <translation>Delete all runs (%1) with their points?</translation>
    </message>
</context>
</TS>
