"""The sensor settings form (forms/DeviceSettingModel.ui), one module per group."""
