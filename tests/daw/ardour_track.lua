-- Loaded by the Ardour session scripts (ardour_session.lua, ardour_gui_session.lua): the session
-- they build, on the Dummy backend, with the plug-in on a stereo track "Q85".
--
-- Environment: Q85_DAW_FORMAT ("LV2" or "VST3"), Q85_DAW_PLUGIN (LV2 URI or VST3 name),
-- Q85_DAW_SESSION (folder to create).

function required (name)
    local value = os.getenv (name)
    if value == nil or value == "" then error ("environment variable " .. name .. " is not set") end
    return value
end

--- A new session at `rate` whose backend plays the Dummy device named; returns the track and the
--- plug-in on it.
function sessionWithPlugin (device, sessionName, rate)
    local format = required ("Q85_DAW_FORMAT")
    local pluginTypes = { LV2 = ARDOUR.PluginType.LV2, VST3 = ARDOUR.PluginType.VST3 }
    local pluginType = pluginTypes[format]
    if pluginType == nil then error ("unknown plug-in format " .. format) end

    local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
    if backend == nil or backend:isnil () then error ("Ardour has no Dummy audio backend") end
    backend:set_device_name (device)

    if create_session (required ("Q85_DAW_SESSION"), sessionName, rate) == nil then error ("could not create the session") end

    local track = Session:new_audio_track (2, 2, nil, 1, "Q85", ARDOUR.PresentationInfo.max_order,
                                           ARDOUR.TrackMode.Normal, true):front ()
    if track == nil or track:isnil () then error ("could not add a track") end
    local plugin = ARDOUR.LuaAPI.new_plugin (Session, required ("Q85_DAW_PLUGIN"), pluginType, "")
    if plugin:isnil () then error ("Ardour does not know the " .. format .. " plug-in " .. required ("Q85_DAW_PLUGIN")) end
    if track:add_processor_by_index (plugin, 0, nil, true) ~= 0 then error ("could not add the plug-in to the track") end
    return track, plugin
end
