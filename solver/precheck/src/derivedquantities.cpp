namespace precheck {}
