{ A for loop counts with a variable of its own subprogram or of the
  program, not with one of the call it is nested in. }
procedure Outer;
var
  i: integer;

  procedure Inner;
  begin
    for i := 1 to 3 do
      write(i);
  end;

begin
  Inner;
end;

begin
  Outer;
end.
