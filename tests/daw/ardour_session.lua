-- Run by ardour7-lua (Ardour's headless session runner) from ardour_exports.sh. Builds a session
-- on the Dummy backend, whose first inputs carry a -18 dBFS 1 kHz sine, puts the plug-in on a
-- stereo track behind +20 dB of track trim (a +2 dBFS input), and exports 3 s of the master bus
-- as 32-bit float WAV for each setting below. The checks on the files are in check_levels.py.
--
-- Environment: as ardour_track.lua, and Q85_DAW_EXPORTS (folder for the WAV files) and
-- Q85_DAW_TODO (the names of the exports to make, in order; see `cases`). Prints "exported NAME"
-- after each finished export.

dofile ((debug.getinfo (1, "S").source:match ("^@(.*/)") or "") .. "ardour_track.lua")

local format = required ("Q85_DAW_FORMAT")
local exportFolder = required ("Q85_DAW_EXPORTS")

local rate = 48000
local exportLength = 3 * rate
-- The preset in export-float-wav.preset, installed into the test's own Ardour configuration.
local exportPreset = "750fe490-aa2b-4f47-bf5a-f907a9bfe25b"
local noGroup = PBD.GroupControlDisposition.NoGroup

local track, plugin = sessionWithPlugin ("Sine Wave 1K, 1/3 Oct", "q85-daw", rate)
-- The track plays its live input (the generator) through its processors to the master bus.
track:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput, noGroup)
track:trim_control ():set_value (ARDOUR.DSP.dB_to_coefficient (20), noGroup)

-- LV2: the plug-in's patch properties, named "property-<URI>:<id>", in plain units.
-- VST3: the parameters by name, in normalised units. Only ends of ranges and linear
-- fractions are used below, so the same values work in both.
local function control (id, label)
    local automatable = plugin:to_automatable ()
    for parameter in automatable:all_automatable_params ():iter () do
        local c = automatable:automation_control (parameter, false)
        if not c:isnil () then
            local name = c:name ()
            if name == label or name:sub (-(#id + 1)) == ":" .. id then return c end
        end
    end
    error ("Ardour shows no control for " .. label .. " (" .. id .. ") of the " .. format .. " plug-in")
end

local drive = control ("vt_q85_drive_s", "Drive")
local trim = control ("vt_q85_trim_s", "Trim")

-- The toggles are switches to Ardour (LV2: parameters whose range is atom:Bool).
for _, toggle in ipairs ({ { "vt_q85_bypass_btn", "Bypass" }, { "vt_q85_match_btn", "Match" },
                           { "vt_q85_dumpinfo_btn", "InfoDump" } }) do
    if not control (toggle[1], toggle[2]):desc ().toggled then
        error ("Ardour shows " .. toggle[2] .. " of the " .. format .. " plug-in as no switch")
    end
end
print (string.format ("%s: DRIVE control '%s' %g..%g, TRIM control '%s' %g..%g", format,
                      drive:name (), drive:lower (), drive:upper (), trim:name (), trim:lower (), trim:upper ()))

local function set (c, fraction)
    c:set_value (c:lower () + fraction * (c:upper () - c:lower ()), noGroup)
end

-- Each export states its whole setting, so that any subset can run in a fresh session.
-- TRIM spans 0..30 dB linearly, so 0.4 of its range is 12 dB.
local cases = {
    -- Ardour's own bypass of the insert: the plug-in's path is not what the file shows.
    through = { active = false, drive = 0, trim = 0 },
    ["drive-lowest"] = { active = true, drive = 0, trim = 0 },
    ["drive-highest"] = { active = true, drive = 1, trim = 0 },
    ["drive-highest-trim-12"] = { active = true, drive = 1, trim = 0.4 },
    -- DRIVE automated: lowest up to 1.4 s, highest from 1.5 s on.
    ["drive-automated"] = { active = true, drive = 0, trim = 0, automated = true },
}

local function export (name)
    local case = cases[name]
    if case == nil then error ("no export case " .. name) end
    if case.active then plugin:activate () else plugin:deactivate () end
    set (drive, case.drive)
    set (trim, case.trim)
    if case.automated then
        local list = drive:alist ()
        list:add (Temporal.timepos_t (0), drive:lower (), false, false)
        list:add (Temporal.timepos_t (math.floor (1.4 * rate)), drive:lower (), false, false)
        list:add (Temporal.timepos_t (math.floor (1.5 * rate)), drive:upper (), false, false)
        list:add (Temporal.timepos_t (exportLength), drive:upper (), false, false)
        drive:set_automation_state (ARDOUR.AutoState.Play)
    else
        drive:set_automation_state (ARDOUR.AutoState.Off)
    end

    local job = Session:simple_export ()
    if not job:set_preset (exportPreset) then error ("Ardour has no export preset " .. exportPreset) end
    job:set_folder (exportFolder)
    job:set_name (name)
    job:set_range (0, exportLength)
    if not job:run_export () then error ("the export '" .. name .. "' failed") end
    print ("exported " .. name)
end

for name in required ("Q85_DAW_TODO"):gmatch ("%S+") do
    export (name)
end

close_session ()
print ("session script finished")
